// Draws features into a 24-bit canvas through the library.
#ifndef NIVRA_RENDER_DRAWING_H
#define NIVRA_RENDER_DRAWING_H

#include "geojson.h"
#include "options.h"
#include "style.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace nivra::render {

// Unmaps a canvas's pixels.
struct PixelsRelease {
  size_t bytes;
  void operator()(uint8_t* pixels) const;
};

// Pixels in the library's byte order: blue, green, red.
struct Canvas {
  int32_t width;
  int32_t height;
  int32_t stride;
  std::unique_ptr<uint8_t[], PixelsRelease> pixels;

  uint8_t* Row(int32_t y) { return pixels.get() + static_cast<size_t>(y) * stride; }
  const uint8_t* Row(int32_t y) const { return pixels.get() + static_cast<size_t>(y) * stride; }
};

// Throws std::bad_alloc when the memory cannot be had.
Canvas MakeCanvas(int32_t width, int32_t height, Rgb background);

// The library's world-to-pixel transform: device = scale * world + offset.
struct View {
  double scaleX;
  double scaleY;
  double offsetX;
  double offsetY;
};

// The box's corners land on the centres of the corner pixels: MINX on
// column 0, MAXX on the last column, MAXY on row 0, MINY on the last row.
View MapBoxOntoImage(const Bounds& box, int32_t width, int32_t height);
// The box as large as fits with one scale for x and y, centred.
View FitBoxIntoImage(const Bounds& box, int32_t width, int32_t height);
// Nothing when there are no points.
std::optional<Bounds> BoundsOf(const Shape& shape);
std::optional<Bounds> BoundsOf(const std::vector<Feature>& features);

// The features by index, in the order given (all of them: AllFeatures).
std::vector<size_t> AllFeatures(const std::vector<Feature>& features);

// Fills the features of `order`, then outlines them, then dithers, as the
// style (parallel to `features`) says. Shows a progress bar when
// `showProgress` and stderr is a terminal.
void DrawMap(const std::vector<Feature>& features, const std::vector<size_t>& order, const MapStyle& style,
             const View& view, Canvas& canvas, bool showProgress);

}  // namespace nivra::render

#endif

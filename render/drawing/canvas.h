// The image drawn into: 24-bit pixels in memory of their own, laid out row
// after row or in bands, and the rows the library draws into.
#ifndef NIVRA_RENDER_CANVAS_H
#define NIVRA_RENDER_CANVAS_H

#include "style/color.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace nivra::render {

// Unmaps a canvas's pixels.
struct PixelsRelease {
  size_t bytes;
  void operator()(uint8_t* pixels) const;
};

// Where each image row lies in memory: one after another, or in bands of
// `bandRows` rows, each with `marginRows` rows of memory of its own above
// and below it (see band_drawing.h).
struct RowLayout {
  int32_t bandRows = 0;  // 0: no bands
  int32_t marginRows = 0;

  int64_t MemoryRow(int32_t y) const { return bandRows == 0 ? y : y + (2 * int64_t{y / bandRows} + 1) * marginRows; }
  int64_t MemoryRows(int32_t height) const { return height == 0 ? 0 : MemoryRow(height - 1) + marginRows + 1; }
};

// Pixels in the library's byte order: blue, green, red.
struct Canvas {
  int32_t width;
  int32_t height;
  int32_t stride;
  std::unique_ptr<uint8_t[], PixelsRelease> pixels;
  RowLayout layout;

  uint8_t* Row(int32_t y) { return pixels.get() + static_cast<size_t>(layout.MemoryRow(y)) * stride; }
  const uint8_t* Row(int32_t y) const { return pixels.get() + static_cast<size_t>(layout.MemoryRow(y)) * stride; }
};

// Throws std::bad_alloc when the memory cannot be had.
Canvas MakeCanvas(int32_t width, int32_t height, Rgb background);
// Its pixels not painted yet (PaintBackground).
Canvas AllocateCanvas(int32_t width, int32_t height, RowLayout layout);
// Rows first .. end - 1.
void PaintBackground(Canvas& canvas, int32_t first, int32_t end, Rgb background);

// Rows of pixels the library draws into.
struct DrawTarget {
  int32_t width;
  int32_t height;
  int32_t stride;
  uint8_t* pixels;
};

// A canvas without bands, whose rows follow one another.
inline DrawTarget WholeCanvas(Canvas& canvas) { return {canvas.width, canvas.height, canvas.stride, canvas.Row(0)}; }

}  // namespace nivra::render

#endif

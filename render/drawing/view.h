// Where the world lands in the image: the library's transform, fitted to a
// box.
#ifndef NIVRA_RENDER_VIEW_H
#define NIVRA_RENDER_VIEW_H

#include "data/geometry.h"

#include <cstdint>

namespace nivra::render {

// The library's world-to-pixel transform: device = scale * world + offset.
struct View {
  double scaleX;
  double scaleY;
  double offsetX;
  double offsetY;
};

// A grid's transform, as GDAL and rasterio give it (pixel i spans [i, i + 1)
// of its device coordinates), as the library's view, whose pixel centres lie
// on whole device coordinates: half a pixel back.
inline View ViewOfGrid(double scaleX, double scaleY, double offsetX, double offsetY) {
  return {scaleX, scaleY, offsetX - 0.5, offsetY - 0.5};
}

// True when the view can place a picture for GIS programs (a world file,
// a GeoTIFF's geotransform): its scales and offsets finite, the scales not
// zero, and a pixel's size and the top-left corner finite too.
bool IsPlaceable(const View& view);

// A north-up grid as GDAL has it: its geotransform's origin (the top left
// corner) and pixel size (negative down), and its size in pixels.
struct GeoGrid {
  double originX;
  double pixelWidth;
  double originY;
  double pixelHeight;
  int32_t width;
  int32_t height;
};

// GDAL's grid of an extent (outer edges) cut into width x height pixels, as
// gdal_rasterize -te -ts makes it.
GeoGrid GridOfSize(const Bounds& extent, int32_t width, int32_t height);
// The same at a resolution, as -te -tr: as many whole pixels as are nearest
// to fitting (none when the extent is narrower than half a pixel).
GeoGrid GridOfResolution(const Bounds& extent, double xRes, double yRes);
// Where the world lands on the grid's pixels: its geotransform inverted as
// GDAL inverts it, half a pixel back.
View ViewOfGeoGrid(const GeoGrid& grid);

// The box's corners land on the centres of the corner pixels: MINX on
// column 0, MAXX on the last column, MAXY on row 0, MINY on the last row.
View MapBoxOntoImage(const Bounds& box, int32_t width, int32_t height);
// The box as large as fits with one scale for x and y, centred.
View FitBoxIntoImage(const Bounds& box, int32_t width, int32_t height);

}  // namespace nivra::render

#endif

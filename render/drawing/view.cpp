/*
 * Computes the scales and offsets that take world coordinates to pixels, either from a GDAL-style
 * grid or by fitting a box to an image. Grids measure from the outer edges of pixels and the
 * library from their centres, which is where the half pixels come from. World y grows upward and
 * rows grow downward, so the y scales are negative for a box whose maxY is above its minY.
 */
#include "drawing/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivra::render {

bool IsPlaceable(const View& view) {
  const auto placeable = [](double scale, double offset) {
    const double pixel = 1 / scale;
    // The world position of device coordinate -0.5: scale 2 and offset -10 give 5 - 0.25 = 4.75,
    // and 2 * 4.75 - 10 = -0.5.
    const double corner = -offset * pixel - pixel / 2;  // GDAL's origin; the world file's is half a pixel in
    // A tiny scale such as 1e-310 is finite, yet its pixel size overflows to infinity, so both are
    // tested.
    return scale != 0 && std::isfinite(scale) && std::isfinite(offset) && std::isfinite(pixel) && std::isfinite(corner);
  };
  return placeable(view.scaleX, view.offsetX) && placeable(view.scaleY, view.offsetY);
}

GeoGrid GridOfSize(const Bounds& extent, int32_t width, int32_t height) {
  return {extent.minX, (extent.maxX - extent.minX) / width, extent.maxY, -(extent.maxY - extent.minY) / height, width,
          height};
}

GeoGrid GridOfResolution(const Bounds& extent, double xRes, double yRes) {
  const double columns = (extent.maxX - extent.minX) / xRes + 0.5;
  const double rows = (extent.maxY - extent.minY) / yRes + 0.5;
  // With the 0.5 added above, the cast rounds to nearest: 10 units at 3 give 3.83, so 3 pixels.
  // The bounds keep the cast defined, and NaN fails them and gives 0.
  const auto whole = [](double n) { return n >= 1 && n < 2147483648.0 ? static_cast<int32_t>(n) : 0; };
  return {extent.minX, xRes, extent.maxY, -yRes, whole(columns), whole(rows)};
}

View ViewOfGeoGrid(const GeoGrid& grid) {
  // With origin 100 and pixel width 2 the scale is 0.5 and the offset -50, then -50.5; the first
  // pixel's centre, 101, lands on 0.
  return ViewOfGrid(1.0 / grid.pixelWidth, 1.0 / grid.pixelHeight, -grid.originX / grid.pixelWidth,
                    -grid.originY / grid.pixelHeight);
}

View MapBoxOntoImage(const Bounds& box, int32_t width, int32_t height) {
  // There are width - 1 steps between the first and last pixel centres: a box 10 wide on 11 pixels
  // has scale 1.
  const double scaleX = (width - 1) / (box.maxX - box.minX);
  const double scaleY = -(height - 1) / (box.maxY - box.minY);  // y up in the world, down in the image
  return {scaleX, scaleY, -box.minX * scaleX, -box.maxY * scaleY};
}

View FitBoxIntoImage(const Bounds& box, int32_t width, int32_t height) {
  const double spanX = box.maxX - box.minX;
  const double spanY = box.maxY - box.minY;
  // An axis without extent sets no limit, so the other one decides the scale.
  const double fitX = spanX > 0 ? (width - 1) / spanX : std::numeric_limits<double>::infinity();
  const double fitY = spanY > 0 ? (height - 1) / spanY : std::numeric_limits<double>::infinity();
  const double scale = std::isinf(std::min(fitX, fitY)) ? 1.0 : std::min(fitX, fitY);  // a lone point
  // Puts the middle of the box on the middle of the image: for x from 0 to 20 on 11 pixels at
  // scale 0.5, 5 - 0.5 * 10 = 0, so 10 lands on column 5.
  return {scale, -scale, (width - 1) / 2.0 - scale * (box.minX + box.maxX) / 2,
          (height - 1) / 2.0 + scale * (box.minY + box.maxY) / 2};
}

}  // namespace nivra::render

/*
 * Bounds a shape's points, tests whether a box could be in degrees, and writes coordinates as
 * text.
 */
#include "data/geometry.h"

#include <algorithm>
#include <sstream>

namespace nivra::render {

bool LooksLikeDegrees(const Bounds& bounds) {
  // NaN fails its comparison, so a box holding one is not taken as degrees.
  return bounds.minX >= -180 && bounds.maxX <= 180 && bounds.minY >= -90 && bounds.maxY <= 90;
}

std::optional<Bounds> BoundsOf(const Shape& shape) {
  std::optional<Bounds> bounds;
  for (const WorldPoint& point : shape.points) {
    if (!bounds) bounds = Bounds{point.X, point.Y, point.X, point.Y};
    bounds->minX = std::min(bounds->minX, point.X);
    bounds->minY = std::min(bounds->minY, point.Y);
    bounds->maxX = std::max(bounds->maxX, point.X);
    bounds->maxY = std::max(bounds->maxY, point.Y);
  }
  return bounds;
}

std::string CoordinateText(double value) {
  std::ostringstream text;
  // Significant digits, not decimals: 1234567.891234 becomes 1234567.891.
  text.precision(10);
  text << value;
  return text.str();
}

}  // namespace nivra::render

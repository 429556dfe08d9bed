/*
 * Finds the smallest box around a shape's points, seeded from the first one: no points give
 * nullopt, a single point a box of zero size.
 */
#include "geometry.h"

#include <algorithm>

namespace nivra::render {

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

}  // namespace nivra::render

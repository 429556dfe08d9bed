// The shapes the renderer draws and the boxes that bound them, in world
// coordinates: the library's points.
#ifndef NIVRA_RENDER_GEOMETRY_H
#define NIVRA_RENDER_GEOMETRY_H

#include <nivrafill.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

// All rings of one feature, every polygon's exterior and holes alike: the
// even-odd fill makes holes of the rings inside others.
struct Shape {
  std::vector<WorldPoint> points;
  std::vector<int32_t> ringCounts;

  int32_t RingCount() const { return static_cast<int32_t>(ringCounts.size()); }
};

struct Bounds {
  double minX;
  double minY;
  double maxX;
  double maxY;
};

// True when the boxes share a point (edges included).
inline bool Overlap(const Bounds& a, const Bounds& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// Nothing when there are no points.
std::optional<Bounds> BoundsOf(const Shape& shape);

// True when every point lies within -180..180 and -90..90.
bool LooksLikeDegrees(const Bounds& bounds);

// A coordinate to ten significant digits, as messages and the web map show
// it.
std::string CoordinateText(double value);

}  // namespace nivra::render

#endif

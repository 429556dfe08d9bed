#include "point_in_polygon.h"

namespace nivrafill {

bool PointInPolygon(double x, double y, const PolygonInput& poly) {
  bool inside = false;
  ForEachPointTestEdge(poly, [&](const WorldPoint& p, const WorldPoint& q) {
    // NOTE: the slope only after the cheap test; most edges never reach the line.
    if (ReachesLine(p.Y, q.Y, y)) inside ^= CrossesAtOrLeft(p.X, p.Y, InverseSlope(p, q), x, y);
  });
  return inside;
}

}  // namespace nivrafill

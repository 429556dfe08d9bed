#include "point_in_polygon.h"

#include <algorithm>

namespace nivrafill {

namespace {

// Counts the edge when it meets the test line at or left of x. An edge with
// both ends strictly on one side never counts, whatever x is; an edge along
// the line gives a NaN abscissa and counts.
bool CountsEdge(const WorldPoint& p, const WorldPoint& q, double x, double y) {
  if ((p.Y > y && q.Y > y) || (p.Y < y && q.Y < y)) return false;
  const double h = (q.X - p.X) / (q.Y - p.Y) * (y - p.Y) + p.X;
  return !(x < h);
}

}  // namespace

bool PointInPolygon(double x, double y, const PolygonInput& poly) {
  bool inside = false;
  const WorldPoint* ring = poly.Points;
  for (int32_t r = 0; r < poly.RingCount; ++r) {
    const int32_t n = std::max<int32_t>(poly.RingCounts[r], 1);
    for (int32_t i = 0; i + 1 < n; ++i) inside ^= CountsEdge(ring[i], ring[i + 1], x, y);
    inside ^= CountsEdge(ring[0], ring[n - 1], x, y);
    ring += n;
  }
  return inside;
}

}  // namespace nivrafill

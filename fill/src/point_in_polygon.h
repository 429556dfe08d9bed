// Even-odd point-in-polygon test in world coordinates. The edge walk and the
// crossing rule are here so that a batched test can answer exactly as the
// library does.
#pragma once

#include <algorithm>

#include "polygon_input.h"

namespace nivrafill {

// Every edge in the test's order: a ring's segments, then the closing edge
// from its first point to its last.
template <class Visit>
void ForEachPointTestEdge(const PolygonInput& poly, Visit&& visit) {
  const WorldPoint* ring = poly.Points;
  for (int32_t r = 0; r < poly.RingCount; ++r) {
    const int32_t n = std::max<int32_t>(poly.RingCounts[r], 1);
    for (int32_t i = 0; i + 1 < n; ++i) visit(ring[i], ring[i + 1]);
    visit(ring[0], ring[n - 1]);
    ring += n;
  }
}

// An edge with both ends strictly on one side of the test line never counts,
// whatever x is.
inline bool ReachesLine(double pY, double qY, double y) { return !((pY > y && qY > y) || (pY < y && qY < y)); }

inline double InverseSlope(const WorldPoint& p, const WorldPoint& q) { return (q.X - p.X) / (q.Y - p.Y); }

// An edge that reaches the line counts when it meets it at or left of x; an
// edge along the line gives a NaN abscissa and counts.
inline bool CrossesAtOrLeft(double pX, double pY, double inverseSlope, double x, double y) {
  return !(x < inverseSlope * (y - pY) + pX);
}

bool PointInPolygon(double x, double y, const PolygonInput& poly);

}  // namespace nivrafill

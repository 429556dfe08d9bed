// Device geometry shared by the scan converter and the stroker: rounding to
// pixels, segments, edges and the walk over a polygon's rings.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "state.h"

namespace nivrafill {

// Device coordinates are 64-bit so that a vertex far outside the view keeps
// its direction; those that fit 32 bits behave exactly as 32-bit ones.
using DeviceCoord = int64_t;
inline constexpr double kDeviceLimit = 9007199254740992.0;  // 2^53

// floor(v + 0.5) held to +-2^53; NaN has no device position (false).
inline bool RoundToDevice(double v, DeviceCoord& out) {
  double r = std::floor(v + 0.5);
  if (std::isnan(r)) return false;
  out = static_cast<DeviceCoord>(std::clamp(r, -kDeviceLimit, kDeviceLimit));
  return true;
}

// RoundToPixel of an edge's x, held to the int32 range. The painters clip
// columns to the bitmap, so holding a far-out column paints the same pixels.
inline int32_t PixelColumn(double x) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::floor(x + 0.5), lo, hi));
}

inline int32_t ClampToInt32(DeviceCoord v) {
  return static_cast<int32_t>(
      std::clamp<DeviceCoord>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct DevicePoint {
  DeviceCoord X = 0;
  DeviceCoord Y = 0;
};

inline bool ToDevice(const ViewTransform& view, const WorldPoint& p, DevicePoint& out) {
  return RoundToDevice(view.ScaleX * p.X + view.OffsetX, out.X) &&
         RoundToDevice(view.ScaleY * p.Y + view.OffsetY, out.Y);
}

struct DeviceSegment {
  DeviceCoord X0 = 0;
  DeviceCoord X1 = 0;
  DeviceCoord Y0 = 0;
  DeviceCoord Y1 = 0;

  bool IsHorizontal() const { return Y0 == Y1; }
  // +1 running down the rows, -1 up, 0 horizontal.
  int Direction() const { return Y0 < Y1 ? 1 : (Y0 > Y1 ? -1 : 0); }
};

// An edge before its rows are limited to the target.
struct RawEdge {
  DeviceCoord Top;
  DeviceCoord Bottom;
  double X;
  double Slope;
};

// An edge limited to rows 0 .. Height - 1. During a scan Top is the row at
// which X was last evaluated.
struct Edge {
  int32_t Top;
  int32_t Bottom;
  double X;
  double Slope;

  bool IsFinished() const { return Top > Bottom; }
};

// True when the segment can touch a row of the target; both tests strict.
inline bool IsVisible(const DeviceSegment& s, int32_t height) {
  return std::max(s.Y0, s.Y1) > 0 && std::min(s.Y0, s.Y1) < DeviceCoord{height} - 1;
}

// Builds the edge of a non-horizontal segment, top end first; dropping the
// start row removes the row of the segment's start point, whichever end it is.
inline RawEdge MakeEdge(const DeviceSegment& s, bool dropStartRow) {
  const bool down = s.Y0 < s.Y1;
  const DeviceCoord topX = down ? s.X0 : s.X1;
  const DeviceCoord bottomX = down ? s.X1 : s.X0;
  RawEdge e{down ? s.Y0 : s.Y1, down ? s.Y1 : s.Y0, static_cast<double>(topX), 0.0};
  e.Slope = static_cast<double>(bottomX - topX) / static_cast<double>(e.Bottom - e.Top);
  if (dropStartRow) {
    if (down) {
      e.Top += 1;
      e.X = e.X + 1 * e.Slope;
    } else {
      e.Bottom -= 1;
    }
  }
  return e;
}

// Advances an edge that starts above the target to row 0 and cuts its
// bottom at the last row. Only called for visible segments, so the rows
// then lie within 0 .. height - 1.
inline Edge ClipEdge(RawEdge e, int32_t height) {
  if (e.Top < 0) {
    e.X = e.X - static_cast<double>(e.Top) * e.Slope;
    e.Top = 0;
  }
  e.Bottom = std::min<DeviceCoord>(e.Bottom, DeviceCoord{height} - 1);
  return Edge{static_cast<int32_t>(e.Top), static_cast<int32_t>(e.Bottom), e.X, e.Slope};
}

struct PolygonInput {
  const WorldPoint* Points;
  const int32_t* RingCounts;
  int32_t RingCount;
};

// Walks every ring's segments in device coordinates, the closing segment
// last. A sink provides BeginRing(), Segment(const DeviceSegment&) and
// EndRing(). A ring with a vertex that has no device position is skipped.
template <class Sink>
void WalkRings(const PolygonInput& poly, const ViewTransform& view, Sink& sink) {
  const WorldPoint* ring = poly.Points;
  for (int32_t r = 0; r < poly.RingCount; ++r) {
    const int32_t count = std::max<int32_t>(poly.RingCounts[r], 1);
    const WorldPoint* next = ring + count;
    DevicePoint probe;
    if (std::all_of(ring, next, [&](const WorldPoint& p) { return ToDevice(view, p, probe); })) {
      sink.BeginRing();
      DevicePoint first;
      ToDevice(view, ring[0], first);
      DevicePoint p = first;
      for (int32_t i = 1; i < count; ++i) {
        DevicePoint q;
        ToDevice(view, ring[i], q);
        sink.Segment(DeviceSegment{p.X, q.X, p.Y, q.Y});
        p = q;
      }
      sink.Segment(DeviceSegment{p.X, first.X, p.Y, first.Y});
      sink.EndRing();
    }
    ring = next;
  }
}

}  // namespace nivrafill

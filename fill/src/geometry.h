// Device geometry shared by the scan converter and the stroker: rounding to
// pixels, segments, edges and the walk over a polygon's rings.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "state.h"

namespace nivrafill {

// Device coordinates are 64-bit so that a vertex far outside the view keeps
// its direction; those that fit 32 bits behave exactly as 32-bit ones.
using DeviceCoord = int64_t;
inline constexpr double kDeviceLimit = 9007199254740992.0;  // 2^53

// floor(y) for |y| < 2^52 by truncation, without a call into the maths
// library: the conversions are exact in that range.
template <class Int>
inline Int FloorOfSmall(double y) {
  const auto t = static_cast<Int>(y);
  return t - static_cast<Int>(static_cast<double>(t) > y);
}

inline constexpr double kWholeFrom = 4503599627370496.0;  // 2^52: from here on every double is whole

// floor(y) held to +-2^53; NaN has no device position (false).
inline bool FloorToDevice(double y, DeviceCoord& out) {
  if (std::fabs(y) < kWholeFrom) {
    out = FloorOfSmall<DeviceCoord>(y);
    return true;
  }
  if (std::isnan(y)) return false;
  out = static_cast<DeviceCoord>(std::clamp(y, -kDeviceLimit, kDeviceLimit));
  return true;
}

// RoundToPixel of an edge's x, held to the int32 range. The painters clip
// columns to the bitmap, so holding a far-out column paints the same pixels.
// Edges never carry NaN; it would land on the largest column.
inline int32_t PixelColumn(double x) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  const double y = x + 0.5;
  if (y > lo && y < hi) return FloorOfSmall<int32_t>(y);
  return y <= lo ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

inline int32_t ClampToInt32(DeviceCoord v) {
  return static_cast<int32_t>(
      std::clamp<DeviceCoord>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct DevicePoint {
  DeviceCoord X = 0;
  DeviceCoord Y = 0;
};

// floor(v + 0.5) of both coordinates of the transformed point.
inline bool ToDevice(const ViewTransform& view, const WorldPoint& p, DevicePoint& out) {
  const double x = view.ScaleX * p.X + view.OffsetX + 0.5;
  const double y = view.ScaleY * p.Y + view.OffsetY + 0.5;
  if (std::fabs(x) < kWholeFrom && std::fabs(y) < kWholeFrom) {
    out = DevicePoint{FloorOfSmall<DeviceCoord>(x), FloorOfSmall<DeviceCoord>(y)};
    return true;
  }
  return FloorToDevice(x, out.X) && FloorToDevice(y, out.Y);
}

#if defined(__SSE2__)
// ToDevice for both coordinates at once, where both round into the int32
// range (false otherwise, NaN included): the same operations, two lanes wide.
inline bool ToDeviceInt32(__m128d scale, __m128d offset, const WorldPoint& p, DevicePoint& out) {
  const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set_pd(p.Y, p.X), scale), offset), _mm_set1_pd(0.5));
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
  if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(2147483647.0))) != 3) return false;
  const __m128i truncated = _mm_cvttpd_epi32(v);
  // All ones (-1) in a lane where truncation went up, i.e. below zero.
  const __m128i roundedUp = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), v));
  const __m128i floor = _mm_add_epi32(truncated, _mm_shuffle_epi32(roundedUp, _MM_SHUFFLE(3, 3, 2, 0)));
  const __m128i widened = _mm_unpacklo_epi32(floor, _mm_srai_epi32(floor, 31));
  static_assert(sizeof(DevicePoint) == sizeof(__m128i));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&out), widened);
  return true;
}
#endif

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

// An edge limited to rows 0 .. Height - 1; X is its x on row Top.
struct Edge {
  int32_t Top;
  int32_t Bottom;
  double X;
  double Slope;
};

// True when the segment can touch a row of the target; both tests strict.
inline bool IsVisible(const DeviceSegment& s, int32_t height) {
  return std::max(s.Y0, s.Y1) > 0 && std::min(s.Y0, s.Y1) < DeviceCoord{height} - 1;
}

// A horizontal segment is painted as one run of its row, when visible.
template <class Output>
inline void PaintHorizontal(const DeviceSegment& s, int32_t height, Output& output) {
  if (s.Y0 > 0 && s.Y0 < DeviceCoord{height} - 1) {
    output.Span(ClampToInt32(std::min(s.X0, s.X1)), ClampToInt32(std::max(s.X0, s.X1)), static_cast<int32_t>(s.Y0));
  }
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

// A ring's vertices in device coordinates, each converted once; the buffer
// is kept from call to call.
class DeviceRing {
 public:
  // False when a vertex has no device position: the ring is then skipped.
  bool Load(const WorldPoint* points, int32_t count, const ViewTransform& view) {
    points_.resize(static_cast<size_t>(count));
    DevicePoint* out = points_.data();
#if defined(__SSE2__)
    const __m128d scale = _mm_set_pd(view.ScaleY, view.ScaleX);
    const __m128d offset = _mm_set_pd(view.OffsetY, view.OffsetX);
    for (int32_t i = 0; i < count; ++i) {
      if (!ToDeviceInt32(scale, offset, points[i], out[i]) && !ToDevice(view, points[i], out[i])) return false;
    }
#else
    for (int32_t i = 0; i < count; ++i) {
      if (!ToDevice(view, points[i], out[i])) return false;
    }
#endif
    return true;
  }

  const std::vector<DevicePoint>& Points() const { return points_; }

 private:
  std::vector<DevicePoint> points_;
};

// The segments of a ring but its closing one, with each run of vertices on
// one row given as a single horizontal segment.
template <class Sink>
void WalkJoiningRows(const std::vector<DevicePoint>& p, Sink& sink) {
  const size_t count = p.size();
  for (size_t i = 0; i < count;) {
    const DeviceCoord row = p[i].Y;
    DeviceCoord left = p[i].X;
    DeviceCoord right = left;
    size_t last = i;
    for (; last + 1 < count && p[last + 1].Y == row; ++last) {
      left = std::min(left, p[last + 1].X);
      right = std::max(right, p[last + 1].X);
    }
    if (last > i) sink.Segment(DeviceSegment{left, right, row, row});
    if (last + 1 < count) sink.Segment(DeviceSegment{p[last].X, p[last + 1].X, row, p[last + 1].Y});
    i = last + 1;
  }
}

// Walks every ring's segments in device coordinates, the closing segment
// last. A sink provides BeginRing(), Segment(const DeviceSegment&) and
// EndRing(). A ring with a vertex that has no device position is skipped.
//
// Horizontal segments only paint their row. Unless every segment must be
// painted by itself (xor), a run of consecutive vertices on one row is
// given as a single horizontal segment over all their columns, followed by
// the segment that leaves the row: the same pixels, with far fewer calls
// where vertices crowd into pixels.
template <class Sink>
void WalkRings(const PolygonInput& poly, const ViewTransform& view, DeviceRing& ring, Sink& sink, bool joinRows) {
  const WorldPoint* points = poly.Points;
  for (int32_t r = 0; r < poly.RingCount; ++r) {
    const int32_t count = std::max<int32_t>(poly.RingCounts[r], 1);
    if (ring.Load(points, count, view)) {
      const std::vector<DevicePoint>& p = ring.Points();
      sink.BeginRing();
      if (joinRows) {
        WalkJoiningRows(p, sink);
      } else {
        for (int32_t i = 1; i < count; ++i) sink.Segment(DeviceSegment{p[i - 1].X, p[i].X, p[i - 1].Y, p[i].Y});
      }
      sink.Segment(DeviceSegment{p[count - 1].X, p[0].X, p[count - 1].Y, p[0].Y});
      sink.EndRing();
    }
    points += count;
  }
}

}  // namespace nivrafill

// World to device coordinates: the view transform and the rounding of
// vertices and edge positions to pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nivrafill.h"
#include "processor.h"

namespace nivrafill {

struct ViewTransform {
  double ScaleX = 0;
  double ScaleY = 0;
  double OffsetX = 0;
  double OffsetY = 0;
};

// Device coordinates are 64-bit so that a vertex far outside the view keeps
// its direction; those that fit 32 bits behave exactly as 32-bit ones.
using DeviceCoord = int64_t;
inline constexpr double kDeviceLimit = 9007199254740992.0;  // 2^53
inline constexpr double kWholeFrom = 4503599627370496.0;    // 2^52: from here on every double is whole

// floor(y) for |y| < 2^52 by truncation, without a call into the maths
// library: the conversions are exact in that range.
template <class Int>
inline Int FloorOfSmall(double y) {
  const auto t = static_cast<Int>(y);
  return t - static_cast<Int>(static_cast<double>(t) > y);
}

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

// The column of a y = x + 0.5 out of the int32 range, or NaN.
inline int32_t PixelColumnOfFar(double y) {
  return y <= std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                  : std::numeric_limits<int32_t>::max();
}

// floor(x + 0.5) of an edge's x, held to the int32 range. Runs are clipped
// to the bitmap's columns, so holding a far-out column paints the same
// pixels. Edges never carry NaN; it would land on the largest column.
inline int32_t PixelColumn(double x) {
  const double y = x + 0.5;
#if defined(__SSE2__)
  // The processor's truncation answers INT32_MIN for every y out of its
  // range (NaN included) and for no y above -2^31 within it: one test
  // instead of two.
  const int32_t t = _mm_cvttsd_si32(_mm_set_sd(y));
  if (t != std::numeric_limits<int32_t>::min()) return t - static_cast<int32_t>(static_cast<double>(t) > y);
#else
  if (y > std::numeric_limits<int32_t>::min() && y < std::numeric_limits<int32_t>::max()) {
    return FloorOfSmall<int32_t>(y);
  }
#endif
  return PixelColumnOfFar(y);
}

#if defined(__SSE2__)
// PixelColumn of the two lanes of x at once, for a pair of edges stepped
// together: the same operations in each lane. A lane out of the int32
// range goes the scalar way.
inline void PixelColumnPair(__m128d x, int32_t& first, int32_t& second) {
  const __m128d y = _mm_add_pd(x, _mm_set1_pd(0.5));
  const __m128i truncated = _mm_cvttpd_epi32(y);
  const __m128i far = _mm_cmpeq_epi32(truncated, _mm_set1_epi32(std::numeric_limits<int32_t>::min()));
  if ((_mm_movemask_epi8(far) & 0xff) != 0) {
    first = PixelColumn(_mm_cvtsd_f64(x));
    second = PixelColumn(_mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
    return;
  }
  // All ones in a 64-bit lane where the truncation lies above y.
  const __m128i above = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), y));
  const __m128i column = _mm_add_epi32(truncated, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
  first = _mm_cvtsi128_si32(column);
  second = _mm_cvtsi128_si32(_mm_shuffle_epi32(column, _MM_SHUFFLE(1, 1, 1, 1)));
}
#endif

inline int32_t ClampToInt32(DeviceCoord v) {
  return static_cast<int32_t>(
      std::clamp<DeviceCoord>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct DevicePoint {
  DeviceCoord X = 0;
  DeviceCoord Y = 0;
};

// floor(v + 0.5) of both coordinates of the transformed point; false when
// one is not a number.
inline bool ToDevice(const ViewTransform& view, const WorldPoint& p, DevicePoint& out) {
  const double x = view.ScaleX * p.X + view.OffsetX + 0.5;
  const double y = view.ScaleY * p.Y + view.OffsetY + 0.5;
  if (std::fabs(x) < kWholeFrom && std::fabs(y) < kWholeFrom) {
    out = DevicePoint{FloorOfSmall<DeviceCoord>(x), FloorOfSmall<DeviceCoord>(y)};
    return true;
  }
  return FloorToDevice(x, out.X) && FloorToDevice(y, out.Y);
}

// The fast paths below convert a whole ring where every coordinate rounds
// into the int32 range, and decline the ring otherwise (NaN included): the
// scalar conversion then decides. They answer exactly as ToDevice does.
inline constexpr double kInt32Limit = 2147483647.0;

#if defined(__SSE2__)
// ToDevice for both coordinates of each point at once, two lanes wide. The
// range is checked once for the ring: a lane out of it only makes the
// result unused.
inline bool ToDeviceInt32Sse2(const ViewTransform& view, const WorldPoint* points, int32_t count, DevicePoint* out) {
  const __m128d scale = _mm_set_pd(view.ScaleY, view.ScaleX);
  const __m128d offset = _mm_set_pd(view.OffsetY, view.OffsetX);
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d signBit = _mm_set1_pd(-0.0);
  const __m128d limit = _mm_set1_pd(kInt32Limit);
  __m128d inRange = _mm_cmpeq_pd(half, half);
  for (int32_t i = 0; i < count; ++i) {
    const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(&points[i].X), scale), offset), half);
    inRange = _mm_and_pd(inRange, _mm_cmplt_pd(_mm_andnot_pd(signBit, v), limit));
    const __m128i truncated = _mm_cvttpd_epi32(v);
    // All ones (-1) in a lane where truncation went up, i.e. below zero.
    const __m128i roundedUp = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), v));
    const __m128i floor = _mm_add_epi32(truncated, _mm_shuffle_epi32(roundedUp, _MM_SHUFFLE(3, 3, 2, 0)));
    const __m128i widened = _mm_unpacklo_epi32(floor, _mm_srai_epi32(floor, 31));
    static_assert(sizeof(DevicePoint) == sizeof(__m128i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), widened);
  }
  return _mm_movemask_pd(inRange) == 3;
}
#endif

// Rings from this many points on take the processor's path (two points per
// step with AVX2, four with AVX-512): for a short ring (a triangle, a small
// island) its call and set-up outweigh its steps.
inline constexpr int32_t kWideRingPoints = 16;

// Converts count points into out[0 .. count); false when one has no device
// position.
inline bool ToDevice(const ViewTransform& view, const WorldPoint* points, int32_t count, DevicePoint* out) {
#if defined(__SSE2__)
  if (count < kWideRingPoints ? ToDeviceInt32Sse2(view, points, count, out)
                              : kProcessorPaths.RingToDeviceInt32(view, points, count, out)) {
    return true;
  }
#else
  if (kProcessorPaths.RingToDeviceInt32(view, points, count, out)) return true;
#endif
  for (int32_t i = 0; i < count; ++i) {
    if (!ToDevice(view, points[i], out[i])) return false;
  }
  return true;
}

}  // namespace nivrafill

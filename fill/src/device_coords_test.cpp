#include "device_coords.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace nivrafill {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Coordinates around the places where rounding or the fast path changes:
// halves, just below them, negatives, the int32 limits, beyond them.
const std::vector<double> kCoordinates = {
    0.0,
    -0.0,
    0.5,
    -0.5,
    0.49999999999999994,
    -0.49999999999999994,
    1.5,
    -1.5,
    2.5,
    -2.5,
    1e-300,
    -1e-300,
    123.25,
    -123.75,
    2147483646.4,
    2147483646.6,
    -2147483648.4,
    -2147483648.6,
    2147483647.0,
    -2147483649.0,
    4e9,
    -4e9,
    4503599627370496.0,
    1e300,
    kInf,
    -kInf,
    kNaN,
};

const std::vector<ViewTransform> kViews = {
    {1, 1, 0, 0},
    {1, -1, 0.25, 511.5},
    {-3.7, 0.001, 1e9, -1e9},
    {1e-10, 1e10, 0, 0},
};

bool SameDevicePoint(bool okA, const DevicePoint& a, bool okB, const DevicePoint& b) {
  return okA == okB && (!okA || (a.X == b.X && a.Y == b.Y));
}

#if defined(__SSE2__)
bool WellInsideInt32(DeviceCoord v) { return v > -2147483000 && v < 2147483000; }

// The two-lane conversion answers exactly as the scalar one wherever both
// coordinates round into the int32 range, and declines everywhere else.
TEST(DeviceCoords, Sse2ConversionMatchesScalar) {
  for (const ViewTransform& view : kViews) {
    const __m128d scale = _mm_set_pd(view.ScaleY, view.ScaleX);
    const __m128d offset = _mm_set_pd(view.OffsetY, view.OffsetX);
    for (double x : kCoordinates) {
      for (double y : kCoordinates) {
        const WorldPoint p{x, y};
        DevicePoint scalar, fast;
        const bool scalarOk = ToDevice(view, p, scalar);
        const bool fastOk = ToDeviceInt32(scale, offset, p, fast);
        if (scalarOk && WellInsideInt32(scalar.X) && WellInsideInt32(scalar.Y)) {
          EXPECT_TRUE(fastOk) << x << ", " << y;
        }
        if (fastOk) {
          EXPECT_TRUE(SameDevicePoint(true, fast, scalarOk, scalar)) << x << ", " << y;
        }
      }
    }
  }
}
#endif

// The ring conversion, whichever path it takes, gives each point's scalar
// result and stops at the first point without a device position.
TEST(DeviceCoords, RingConversionMatchesPointByPoint) {
  for (const ViewTransform& view : kViews) {
    std::vector<WorldPoint> ring;
    for (double x : kCoordinates) {
      if (x == x) ring.push_back(WorldPoint{x, -x / 3});
    }
    std::vector<DevicePoint> converted;
    ASSERT_TRUE(ToDevice(view, ring.data(), static_cast<int32_t>(ring.size()), converted));
    ASSERT_EQ(converted.size(), ring.size());
    for (size_t i = 0; i < ring.size(); ++i) {
      DevicePoint scalar;
      ASSERT_TRUE(ToDevice(view, ring[i], scalar));
      EXPECT_TRUE(SameDevicePoint(true, converted[i], true, scalar)) << ring[i].X;
    }
    ring.push_back(WorldPoint{kNaN, 0});
    EXPECT_FALSE(ToDevice(view, ring.data(), static_cast<int32_t>(ring.size()), converted));
  }
}

TEST(DeviceCoords, RoundsHalvesUpAndHoldsFarValues) {
  struct Case {
    double In;
    DeviceCoord Out;
  };
  const Case cases[] = {
      {0.5, 1}, {-0.5, 0}, {-1.5, -1}, {2.4999, 2}, {1e300, 9007199254740992}, {-kInf, -9007199254740992}};
  for (const Case& c : cases) {
    DevicePoint out;
    ASSERT_TRUE(ToDevice(ViewTransform{1, 1, 0, 0}, WorldPoint{c.In, 0}, out));
    EXPECT_EQ(out.X, c.Out) << c.In;
  }
}

}  // namespace
}  // namespace nivrafill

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

bool WellInsideInt32(DeviceCoord v) { return v > -2147483000 && v < 2147483000; }

using RingConversion = bool (*)(const ViewTransform&, const WorldPoint*, int32_t, DevicePoint*);

// The fast ring conversions of every table this processor runs.
std::vector<RingConversion> FastConversions() {
  std::vector<RingConversion> paths;
#if defined(__SSE2__)
  for (const ProcessorPaths& table : PathsUpTo(AskProcessor())) paths.push_back(table.RingToDeviceInt32);
#endif
  return paths;
}

// Each fast path answers exactly as the scalar conversion wherever both
// coordinates round into the int32 range, and declines everywhere else: the
// point in every place of rings of one to nine points at (0, 0), which every
// view keeps in range (the wide paths take two or four at a time, the rest
// one by one).
TEST(DeviceCoords, FastConversionsMatchScalar) {
  for (RingConversion convert : FastConversions()) {
    for (const ViewTransform& view : kViews) {
      for (double x : kCoordinates) {
        for (double y : kCoordinates) {
          const WorldPoint p{x, y};
          DevicePoint scalar;
          const bool scalarOk = ToDevice(view, p, scalar);
          const bool expectOk = scalarOk && WellInsideInt32(scalar.X) && WellInsideInt32(scalar.Y);
          for (int32_t count = 1; count <= 9; ++count) {
            for (int32_t at = 0; at < count; ++at) {
              std::vector<WorldPoint> ring(static_cast<size_t>(count), WorldPoint{0, 0});
              ring[static_cast<size_t>(at)] = p;
              std::vector<DevicePoint> fast(ring.size());
              const bool fastOk = convert(view, ring.data(), count, fast.data());
              if (expectOk) {
                EXPECT_TRUE(fastOk) << x << ", " << y << " at " << at << " of " << count;
              }
              if (!fastOk) continue;
              for (int32_t i = 0; i < count; ++i) {
                DevicePoint one;
                ASSERT_TRUE(ToDevice(view, ring[static_cast<size_t>(i)], one));
                EXPECT_TRUE(SameDevicePoint(true, fast[static_cast<size_t>(i)], true, one))
                    << x << ", " << y << " at " << at << " of " << count;
              }
            }
          }
        }
      }
    }
  }
}

// The ring conversion, whichever path it takes, gives each point's scalar
// result, and fails for a ring with a point without a device position.
TEST(DeviceCoords, RingConversionMatchesPointByPoint) {
  for (const ViewTransform& view : kViews) {
    std::vector<WorldPoint> ring;
    for (double x : kCoordinates) {
      if (x == x) ring.push_back(WorldPoint{x, -x / 3});
    }
    std::vector<DevicePoint> converted(ring.size() + 1);
    ASSERT_TRUE(ToDevice(view, ring.data(), static_cast<int32_t>(ring.size()), converted.data()));
    for (size_t i = 0; i < ring.size(); ++i) {
      DevicePoint scalar;
      ASSERT_TRUE(ToDevice(view, ring[i], scalar));
      EXPECT_TRUE(SameDevicePoint(true, converted[i], true, scalar)) << ring[i].X;
    }
    ring.push_back(WorldPoint{kNaN, 0});
    EXPECT_FALSE(ToDevice(view, ring.data(), static_cast<int32_t>(ring.size()), converted.data()));
  }
}

// floor(x + 0.5) held to the int32 range, around the halves and the limits,
// where the fast test of the range must agree with the two comparisons.
TEST(DeviceCoords, PixelColumnRoundsHalvesUpAndHoldsToInt32) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    double X;
    int32_t Column;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.5, 1},
      {-0.5, 0},
      {0.49999999999999994, 1},  // x + 0.5 rounds to 1 before the floor
      {-0.50000000000000011, -1},
      {-1.5, -1},
      {2147483646.0, 2147483646},
      {2147483646.4, 2147483646},
      {2147483646.5, kMax},
      {2147483647.0, kMax},
      {2147483647.5, kMax},
      {4e9, kMax},
      {-2147483647.5, -2147483647},
      {-2147483648.0, kMin},
      {-2147483648.4, kMin},
      {-2147483648.5, kMin},
      {-2147483649.0, kMin},
      {-4e9, kMin},
      {kInf, kMax},
      {-kInf, kMin},
      {kNaN, kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelColumn(c.X), c.Column) << c.X;
#if defined(__SSE2__)
  // Two at once, every case in either lane beside every other.
  for (const Case& first : cases) {
    for (const Case& second : cases) {
      int32_t a = 0;
      int32_t b = 0;
      PixelColumnPair(_mm_set_pd(second.X, first.X), a, b);
      EXPECT_EQ(a, first.Column) << first.X << " beside " << second.X;
      EXPECT_EQ(b, second.Column) << second.X << " beside " << first.X;
    }
  }
#endif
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

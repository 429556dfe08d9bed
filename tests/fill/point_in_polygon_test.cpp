/*
 * Checks the exact results of PointInPolygon on small shapes that can be worked out by hand. An
 * odd number of outline crossings to one side of the point, along its row, means inside.
 * ExpectPoints runs a table of points against one polygon.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas.h"

namespace filltest {
namespace {

struct PointCase {
  double X, Y;
  int32_t Inside;
};

void ExpectPoints(const Polygon& p, std::initializer_list<PointCase> cases) {
  for (const PointCase& c : cases) EXPECT_EQ(PointInPolygon(c.X, c.Y, p), c.Inside) << c.X << "," << c.Y;
}

const Polygon kSquare{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};

TEST(PointInPolygon, SquareInsideOutsideAndOnTheOutline) {
  // The left side counts, the right does not; a side along the test line counts.
  ExpectPoints(kSquare, {{5, 5, 1}, {15, 5, 0}, {-1, 5, 0}, {0, 5, 1}, {10, 5, 0}, {5, 0, 0}, {5, 10, 0}});
}

// From (5, 5) to either end of its row lie two sides, one of the hole and one of the square: even,
// so outside. Left of (1, 5) lies one.
TEST(PointInPolygon, HoleIsOutside) {
  const Polygon withHole{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}};
  ExpectPoints(withHole, {{5, 5, 0}, {1, 5, 1}, {5, 1, 1}});
}

// Row 5 meets two edges at each of the vertices x = 0 and x = 10, an even count; row 4.9 meets one
// edge on each side.
TEST(PointInPolygon, BothEdgesAtAVertexOnTheTestLineCount) {
  const Polygon diamond{{{5, 0}, {10, 5}, {5, 10}, {0, 5}}};
  ExpectPoints(diamond, {{7, 4.9, 1}, {7, 5, 0}, {3, 5, 0}});
}

TEST(PointInPolygon, OnePointRingIsAnEdgeAlongItsRow) {
  const Polygon point{{{3, 3}}};
  ExpectPoints(point, {{-100, 3, 1}, {3, 3, 1}, {1e9, 3, 1}, {3, 3.5, 0}});
}

TEST(PointInPolygon, IgnoresTheViewAndEmptyInput) {
  Fill_SetMatrix(1000, -3, 7, 9);
  EXPECT_EQ(PointInPolygon(5, 5, kSquare), 1);
  Fill_SetMatrix(1, 1, 0, 0);
  EXPECT_EQ(PointInPolygon(5, 5, Polygon{}), 0);
  // A negative ring count reads as no rings, even with valid pointers.
  EXPECT_EQ(Fill_PointInPolygon(5, 5, kSquare.Points.data(), kSquare.Counts.data(), -2), 0);
}

TEST(PointInPolygon, MapCoordinatesOfAMillionAndMore) {
  // Metre coordinates: edges that miss the test line never count.
  const Polygon field{{{1e6, 5e6}, {1e6 + 500, 5e6}, {1e6 + 500, 5e6 + 500}, {1e6, 5e6 + 500}}};
  ExpectPoints(field, {{1e6 + 250, 5e6 + 250, 1}, {2e6, 5e6 + 250, 0}, {1e6 + 250, 4e6, 0}, {999999, 5e6 + 1, 0}});
  ExpectPoints(kSquare, {{1e6, 5, 0}, {1e300, 5, 0}, {-1e300, 5, 0}});
}

}  // namespace
}  // namespace filltest

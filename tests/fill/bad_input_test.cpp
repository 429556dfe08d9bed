#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "canvas.h"

namespace filltest {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string kWholeTarget = Rows(0, 11, "0-23");

TEST(FarOutside, ShapesMuchLargerThanTheTargetCoverItWhole) {
  // 3e9 does not fit 32 bits; 2e9 does, but differences of it do not.
  for (double far : {2e9, 3e9, 1e12, 1e300, kInf}) {
    const Polygon huge{{{-far, -far}, {far, -far}, {far, far}, {-far, far}}};
    EXPECT_EQ(Painted(24, 12, [&] { Fill(huge); }), kWholeTarget) << far;
    EXPECT_EQ(Painted(24, 12, [&] { Fill(huge.Reversed()); }), kWholeTarget) << far;
    EXPECT_EQ(Painted(24, 12, [&] { Stroke(huge); }), "") << far;
  }
}

TEST(FarOutside, EdgesSpanningMoreThan32BitsKeepTheirSlope) {
  // From (-2e9, 0) to (2e9, 8): x is 0 at row 4 and 5e8 at row 5.
  EXPECT_EQ(Painted(24, 12, [] { Stroke(Polygon{{{-2e9, 0}, {2e9, 8}}}); }), "4: 0-0; 5: 0-23");
  // A triangle whose apex lies a billion rows below: its sides stay steep.
  EXPECT_EQ(Painted(24, 12, [] { Fill(Polygon{{{10, 1}, {14, 1}, {12, 1e9}}}); }), Rows(1, 11, "10-14"));
}

TEST(FarOutside, HugeViewTransforms) {
  const Polygon square{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  for (double scale : {1e10, 1e300, -1e300, kInf}) {
    Canvas c(24, 12);
    ResetDrawingState();
    c.Bind();
    Fill_SetMatrix(scale, scale, 5, 5);
    Fill(square);
    Stroke(square);
    ThickStroke(square);
    EXPECT_TRUE(c.GuardsIntact()) << scale;
  }
}

TEST(NotFinite, RingWithANaNVertexIsLeftOut) {
  const Polygon good{{{2, 2}, {8, 2}, {8, 6}, {2, 6}}};
  const std::string expected = Painted(24, 12, [&] { Fill(good); });
  const std::string expectedStroke = Painted(24, 12, [&] { Stroke(good); });
  Polygon withBad{{{12, 2}, {kNaN, 2}, {18, 6}}};
  withBad.AddRing({{2, 2}, {8, 2}, {8, 6}, {2, 6}});
  EXPECT_EQ(Painted(24, 12, [&] { Fill(withBad); }), expected);
  EXPECT_EQ(Painted(24, 12, [&] { Stroke(withBad); }), expectedStroke);
  // Zero times infinity has no device position either.
  EXPECT_EQ(Painted(24, 12,
                    [&] {
                      Fill_SetMatrix(0, 1, 0, 0);
                      Fill(Polygon{{{kInf, 2}, {3, 2}, {3, 6}}});
                    }),
            "");
}

TEST(NotFinite, PointTestAnswersWithoutTrouble) {
  const Polygon bad{{{0, 0}, {kNaN, 0}, {10, kInf}, {0, 10}}};
  for (double x : {5.0, kNaN, kInf, -kInf}) {
    const int32_t r = PointInPolygon(x, 5, bad);
    EXPECT_TRUE(r == 0 || r == 1);
  }
}

TEST(SingleRow, UnpairedCrossingPaintsNothing) {
  // The vertex (5, 0) lies on the only row: both its segments drop out, the
  // one crossing the row stays alone.
  EXPECT_EQ(Painted(30, 1, [] { Fill(Polygon{{{0, -5}, {5, 0}, {10, 5}, {30, -5}}}); }), "");
  EXPECT_EQ(Painted(30, 1, [] { Fill(Polygon{{{0, -5}, {20, -5}, {20, 5}, {0, 5}}}); }), "0: 0-20");
}

TEST(BottomUpBitmap, NegativeStridePaintsTheSameRows) {
  const Polygon shape{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}};
  ResetDrawingState();
  Canvas topDown(24, 12);
  topDown.Bind();
  Fill(shape);
  ThickStroke(shape);
  Fill_SetPattern(kNoPattern);
  Fill_Dither();
  Canvas bottomUp(24, 12, 0, true);
  bottomUp.Bind();
  Fill(shape);
  ThickStroke(shape);
  Fill_SetPattern(kNoPattern);
  Fill_Dither();
  EXPECT_EQ(bottomUp.Pixels(), topDown.Pixels());
  EXPECT_TRUE(bottomUp.GuardsIntact());
}

TEST(RingCounts, ZeroAndNegativeCountsStillConsumeOnePoint) {
  // Ring 1 has count 0: it is the lone point (20, 10); ring 2 starts after it.
  Polygon p;
  p.Points = {{1, 1}, {5, 1}, {5, 4}, {20, 10}, {10, 2}, {14, 2}, {14, 5}};
  p.Counts = {3, 0, 3};
  const std::string expected = Painted(24, 12, [] {
    Fill(Polygon{{{1, 1}, {5, 1}, {5, 4}}, {{20, 10}}, {{10, 2}, {14, 2}, {14, 5}}});
  });
  EXPECT_EQ(Painted(24, 12, [&] { Fill(p); }), expected);
  p.Counts = {3, -7, 3};
  EXPECT_EQ(Painted(24, 12, [&] { Fill(p); }), expected);
  EXPECT_NE(expected.find("10: 20-20"), std::string::npos);
}

}  // namespace
}  // namespace filltest

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "canvas.h"

namespace filltest {
namespace {

struct StrokeCase {
  const char* Name;
  Polygon Shape;
  std::string Painted;
  std::string OddPainted;
  friend void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.Name; }
};

class StrokeCases : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeCases, PaintsExactlyThesePixels) {
  const StrokeCase& c = GetParam();
  EXPECT_EQ(Painted(24, 12, [&] { Stroke(c.Shape); }), c.Painted);
  EXPECT_EQ(Painted(
                24, 12, [&] { Stroke(c.Shape); }, true),
            c.OddPainted);
}

TEST_P(StrokeCases, ReversedRingsPaintTheSame) {
  const StrokeCase& c = GetParam();
  EXPECT_EQ(Painted(24, 12, [&] { Stroke(c.Shape.Reversed()); }), c.Painted);
}

const std::string kSteepLine = "0: 0-0; 1: 0-0; 2: 0-0; 3: 0-1; " + Rows(4, 7, "1-1") + "; 8: 1-2; 9: 2-2; 10: 2-2";

INSTANTIATE_TEST_SUITE_P(
    Shapes, StrokeCases,
    ::testing::Values(
        // A two-point ring is drawn there and back: every run twice.
        StrokeCase{"ShallowLine", {{{0, 0}, {10, 2}}}, "0: 0-0; 1: 0-5; 2: 5-10", ""},
        StrokeCase{"SteepLine", {{{0, 0}, {2, 10}}}, kSteepLine, ""},
        StrokeCase{"VerticalLine", {{{3, 1}, {3, 5}}}, Rows(1, 5, "3-3"), ""},
        StrokeCase{"RectangleOnRowZero",
                   {{{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
                   Rows(0, 4, "0-0 10-10") + "; 5: 0-10",
                   Rows(0, 4, "0-0 10-10") + "; 5: 1-9"},
        // Corner pixels are shared by two sides.
        StrokeCase{"Rectangle",
                   {{{1, 1}, {10, 1}, {10, 5}, {1, 5}}},
                   "1: 1-10; " + Rows(2, 4, "1-1 10-10") + "; 5: 1-10",
                   "1: 2-9; " + Rows(2, 4, "1-1 10-10") + "; 5: 2-9"},
        StrokeCase{"EnteringFromAbove", {{{0, -4}, {8, 4}}}, "0: 4-4; 1: 4-5; 2: 5-6; 3: 6-7; 4: 7-8", ""},
        StrokeCase{"OnePointRing", {{{3, 3}}}, "3: 3-3", "3: 3-3"},
        StrokeCase{"HorizontalOnRowZero", {{{2, 0}, {9, 0}}}, "", ""},
        StrokeCase{"HorizontalOnLastRow", {{{2, 11}, {9, 11}}}, "", ""}, StrokeCase{"NoRings", {}, "", ""}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return std::string(info.param.Name); });

TEST(ThickStroke, WidensEveryRunToAFiveRowBandClippedToTheTarget) {
  EXPECT_EQ(Painted(24, 12, [] { ThickStroke(Polygon{{{3, 3}}}); }), Rows(1, 5, "1-5"));
  EXPECT_EQ(Painted(24, 12, [] { ThickStroke(Polygon{{{1, 1}}}); }), Rows(0, 3, "0-3"));
  EXPECT_EQ(Painted(24, 12, [] { ThickStroke(Polygon{{{22, 10}}}); }), Rows(8, 11, "20-23"));
  // A vertical line reaching row 0: bands of rows 0 and 1 are clipped at the top.
  EXPECT_EQ(Painted(24, 12, [] { ThickStroke(Polygon{{{0, 0}, {0, 1}}}); }), Rows(0, 3, "0-2"));
}

TEST(ThickStroke, StaysCurrentUntilAPatternIsSelected) {
  const Polygon point{{{3, 3}}};
  const auto thickThenAll = [&] {
    ThickStroke(point);
    Fill(point);
    Stroke(point);
  };
  const auto thickThenThin = [&] {
    ThickStroke(point);
    Fill_SetPattern(kNoPattern);
    Stroke(point);
  };
  EXPECT_EQ(Painted(24, 12, thickThenAll), Rows(1, 5, "1-5"));
  // The fill and the stroke paint the same bands again: xor cancels two of three.
  EXPECT_EQ(Painted(24, 12, thickThenAll, true), Rows(1, 5, "1-5"));
  EXPECT_EQ(Painted(24, 12, thickThenThin), Rows(1, 5, "1-5"));
  EXPECT_EQ(Painted(24, 12, thickThenThin, true), "1: 1-5; 2: 1-5; 3: 1-2 4-5; 4: 1-5; 5: 1-5");
}

// Rings that wander within the target by steps of up to Reach columns and
// Rise rows, as detailed coasts do at most scales, now and then along its
// first or last row, where a horizontal run is not painted.
struct Walk {
  const char* Name;
  double Reach;
  double Rise;
  enum { Anywhere, FirstRow, LastRow } Along;
  friend void PrintTo(const Walk& w, std::ostream* os) { *os << w.Name; }
};

constexpr int32_t kWalkWidth = 300;
constexpr int32_t kWalkHeight = 40;

std::vector<WorldPoint> WanderingRing(const Walk& walk, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> step(-walk.Reach, walk.Reach), rise(-walk.Rise, walk.Rise);
  std::uniform_int_distribution<int> points(2, 400);
  std::vector<WorldPoint> ring;
  WorldPoint at{kWalkWidth / 2.0, kWalkHeight / 2.0};
  for (int n = points(rng); n > 0; --n) {
    at = {std::clamp(at.X + step(rng), 0.0, kWalkWidth - 1.0), std::clamp(at.Y + rise(rng), 0.0, kWalkHeight - 1.0)};
    WorldPoint p = at;
    if (walk.Along == Walk::FirstRow) p.Y = std::abs(rise(rng));
    if (walk.Along == Walk::LastRow) p.Y = kWalkHeight - 1 - std::abs(rise(rng));
    ring.push_back(p);
  }
  return ring;
}

// The bytes of the target after a drawing on a fresh canvas, in a colour
// whose three bytes differ, so that a run cut short by a byte shows.
template <class Draw>
std::vector<uint8_t> PixelsAfter(Draw draw) {
  ResetDrawingState();
  Canvas c(kWalkWidth, kWalkHeight);
  c.Bind();
  Fill_SetColors(0x2a5b8c, 0);
  draw();
  EXPECT_TRUE(c.GuardsIntact());
  return c.Pixels();
}

class WanderingRings : public ::testing::TestWithParam<Walk> {};

// A ring's outline is the outline of its segments, each painted by itself.
TEST_P(WanderingRings, PaintTheirSegmentsPixels) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const std::vector<WorldPoint> ring = WanderingRing(GetParam(), seed);
    Polygon whole;
    whole.AddRing(ring);
    const auto bySegments = [&] {
      for (size_t i = 0; i < ring.size(); ++i) {
        Polygon segment;
        segment.AddRing({ring[i], ring[(i + 1) % ring.size()]});
        Stroke(segment);
      }
    };
    EXPECT_EQ(PixelsAfter([&] { Stroke(whole); }), PixelsAfter(bySegments)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, WanderingRings,
                         ::testing::Values(Walk{"CrowdedIntoPixels", 0.3, 0.3, Walk::Anywhere},
                                           Walk{"PixelSteps", 1.2, 1.2, Walk::Anywhere},
                                           Walk{"FewPixelSteps", 4, 4, Walk::Anywhere},
                                           Walk{"LongFlatSteps", 12, 1.2, Walk::Anywhere},
                                           Walk{"AlongTheFirstRow", 1.5, 0.9, Walk::FirstRow},
                                           Walk{"AlongTheLastRow", 1.5, 0.9, Walk::LastRow}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace filltest

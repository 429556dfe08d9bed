#include <gtest/gtest.h>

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

}  // namespace
}  // namespace filltest

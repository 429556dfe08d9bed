#include <gtest/gtest.h>

#include "canvas.h"

namespace filltest {
namespace {

const std::string kSquareWithHole = Rows(0, 3, "0-10") + "; " + Rows(4, 6, "0-3 7-10") + "; " + Rows(7, 10, "0-10");
const std::string kSquareWithHoleOdd =
    Rows(0, 2, "0-10") + "; 3: 0-2 4-6 8-10; " + Rows(4, 6, "0-3 7-10") + "; 7: 0-2 4-6 8-10; " + Rows(8, 9, "0-10");
const std::string kTwoRings = "1: 1-8; " + Rows(2, 5, "1-1 8-8") + "; 6: 1-8";

struct FillCase {
  const char* Name;
  Polygon Shape;
  std::string Painted;     // pixels the fill changes
  std::string OddPainted;  // pixels it paints an odd number of times
  friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.Name; }
};

// A 24 x 12 target, identity view.
class FillCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillCases, PaintsExactlyThesePixels) {
  const FillCase& c = GetParam();
  EXPECT_EQ(Painted(24, 12, [&] { Fill(c.Shape); }), c.Painted);
  EXPECT_EQ(Painted(
                24, 12, [&] { Fill(c.Shape); }, true),
            c.OddPainted);
}

TEST_P(FillCases, ReversedRingsPaintTheSame) {
  const FillCase& c = GetParam();
  EXPECT_EQ(Painted(24, 12, [&] { Fill(c.Shape.Reversed()); }), c.Painted);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FillCases,
    ::testing::Values(
        // Top side on row 0 is invisible; the bottom side is painted by itself and again by the scan.
        FillCase{"RectangleOnRowZero", {{{0, 0}, {10, 0}, {10, 5}, {0, 5}}}, Rows(0, 5, "0-10"), Rows(0, 4, "0-10")},
        FillCase{"RectangleOneRowDown", {{{0, 1}, {10, 1}, {10, 6}, {0, 6}}}, Rows(1, 6, "0-10"), Rows(2, 5, "0-10")},
        // Across the horizontal step at (20, 4) the outline keeps going down: the lower edge starts at row 5.
        FillCase{"Staircase",
                 {{{0, 1}, {10, 1}, {10, 4}, {20, 4}, {20, 7}, {0, 7}}},
                 "1: 0-10; 2: 0-10; 3: 0-10; 4: 0-20; 5: 0-20; 6: 0-20; 7: 0-20",
                 "2: 0-10; 3: 0-10; 4: 0-9 11-20; 5: 0-20; 6: 0-20"},
        FillCase{"SquareWithHole",
                 {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}},
                 kSquareWithHole,
                 kSquareWithHoleOdd},
        FillCase{"TwoIdenticalRingsCancel",
                 {{{1, 1}, {8, 1}, {8, 6}, {1, 6}}, {{1, 1}, {8, 1}, {8, 6}, {1, 6}}},
                 kTwoRings,
                 Rows(1, 6, "1-1 8-8")},
        // The outline passes (4, 5) going down: that row must count one crossing
        // there, or the gap up to the second ring would be filled.
        FillCase{"PassThroughVertexBesideAnotherRing",
                 {{{0, 0}, {4, 5}, {0, 10}}, {{10, 2}, {14, 2}, {14, 8}, {10, 8}}},
                 "0: 0-0; 1: 0-1; 2: 0-2 10-14; 3: 0-2 10-14; 4: 0-3 10-14; 5: 0-4 10-14; 6: 0-3 10-14; "
                 "7: 0-2 10-14; 8: 0-2 10-14; 9: 0-1; 10: 0-0",
                 "0: 0-0; 1: 0-1; 2: 0-2; 3: 0-2 10-14; 4: 0-3 10-14; 5: 0-4 10-14; 6: 0-3 10-14; "
                 "7: 0-2 10-14; 8: 0-2; 9: 0-1; 10: 0-0"},
        FillCase{"TwoPointRing",
                 {{{2, 1}, {5, 6}}},
                 "1: 2-2; 2: 3-3; 3: 3-3; 4: 4-4; 5: 4-4; 6: 5-5",
                 "1: 2-2; 2: 3-3; 3: 3-3; 4: 4-4; 5: 4-4; 6: 5-5"},
        FillCase{"OnePointRing", {{{3, 3}}}, "3: 3-3", "3: 3-3"},
        // The closing segment of a repeated first point paints that vertex once more.
        FillCase{"RepeatedFirstPoint",
                 {{{2, 2}, {8, 2}, {8, 6}, {2, 6}, {2, 2}}},
                 "2: 2-8; 3: 2-8; 4: 2-8; 5: 2-8; 6: 2-8",
                 "2: 2-2; 3: 2-8; 4: 2-8; 5: 2-8"},
        // The edge from (0, -10) enters row 0 at x = 10.
        FillCase{"EnteringFromAbove",
                 {{{0, -10}, {20, 10}, {0, 10}}},
                 "0: 0-10; 1: 0-11; 2: 0-12; 3: 0-13; 4: 0-14; 5: 0-15; 6: 0-16; 7: 0-17; 8: 0-18; 9: 0-19; 10: 0-20",
                 "0: 0-10; 1: 0-11; 2: 0-12; 3: 0-13; 4: 0-14; 5: 0-15; 6: 0-16; 7: 0-17; 8: 0-18; 9: 0-19"},
        // Ten edges join on row 3 beside the frame's two: the row's crossings
        // must be ordered across both groups.
        FillCase{"ManyEdgesJoinOneRow",
                 {{{0, 1}, {23, 1}, {23, 10}, {0, 10}},
                  {{2, 3}, {4, 3}, {3, 8}},
                  {{6, 3}, {8, 3}, {7, 8}},
                  {{10, 3}, {12, 3}, {11, 8}},
                  {{14, 3}, {16, 3}, {15, 8}},
                  {{18, 3}, {20, 3}, {19, 8}}},
                 Rows(1, 3, "0-23") + "; " + Rows(4, 5, "0-2 4-6 8-10 12-14 16-18 20-23") + "; " + Rows(6, 10, "0-23"),
                 "2: 0-23; 3: 0-1 3-3 5-5 7-7 9-9 11-11 13-13 15-15 17-17 19-19 21-23; " +
                     Rows(4, 8, "0-2 4-6 8-10 12-14 16-18 20-23") + "; 9: 0-23"},
        // The runs of a row that touch or share a column: painted once as
        // one, or under xor each by itself, the shared column twice.
        FillCase{"RunsTouchOnARow",
                 {{{0, 1}, {5, 1}, {5, 6}, {0, 6}}, {{6, 1}, {11, 1}, {11, 6}, {6, 6}}},
                 Rows(1, 6, "0-11"),
                 Rows(2, 5, "0-11")},
        FillCase{"RunsShareAColumn",
                 {{{0, 1}, {5, 1}, {5, 6}, {0, 6}}, {{5, 1}, {11, 1}, {11, 6}, {5, 6}}},
                 Rows(1, 6, "0-11"),
                 Rows(2, 5, "0-4 6-11")},
        FillCase{"LargestRowIsZero", {{{0, -5}, {10, -5}, {10, 0}, {0, 0}}}, "", ""},
        FillCase{"SmallestRowIsLast", {{{0, 11}, {10, 11}, {10, 20}, {0, 20}}}, "", ""},
        FillCase{"NoRings", {}, "", ""}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace filltest

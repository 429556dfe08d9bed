// Runs in a process of its own: what a caller sees before setting anything.
#include <gtest/gtest.h>

#include "canvas.h"

namespace filltest {
namespace {

TEST(FreshLibrary, PaintsNothingUntilTargetAndViewAreSetThenSolidBlack) {
  const Polygon square{{{1, 1}, {6, 1}, {6, 5}, {1, 5}}};
  Fill(square);
  Stroke(square);
  Fill_Dither();

  Canvas c(8, 8, 0x80);
  c.Bind();
  Fill(square);  // every vertex maps to (0, 0)
  Stroke(square);
  EXPECT_EQ(c.Changed(), "");

  Fill_SetMatrix(1, 1, 0, 0);
  Fill(square);
  EXPECT_EQ(c.Changed(), Rows(1, 5, "1-6"));
  EXPECT_EQ(c.PixelAt(3, 3)[0], 0);
  EXPECT_EQ(c.PixelAt(3, 3)[2], 0);
  EXPECT_EQ(PointInPolygon(3, 3, square), 1);
}

}  // namespace
}  // namespace filltest

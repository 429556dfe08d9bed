#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace filltest {
namespace {

// A pattern whose single byte is set or not: fills then show pen or back.
const uint8_t kSet[1] = {1};
const uint8_t kClear[1] = {0};
constexpr int32_t kPen = 0x0000FF, kBack = 0x00FF00;

// The colour a one-pixel fill comes out in after Fill_SetPattern(id).
std::string FillColorWith(int32_t id) {
  ResetDrawingState();
  Fill_SetColors(kPen, kBack);
  Fill_SetPattern(id);
  Canvas c(4, 4);
  c.Bind();
  Fill(Polygon{{{1, 1}}});
  const uint8_t* p = c.PixelAt(1, 1);
  if (p[2] == 255 && p[1] == 0) return "pen";
  if (p[1] == 255 && p[2] == 0) return "back";
  return "other";
}

TEST(PatternRegistry, EachIdSelectsItsOwnPattern) {
  const int32_t ids[] = {4101, 4102, 0, -1, 4105};
  for (size_t i = 0; i < std::size(ids); ++i) Fill_RegisterPattern(ids[i], i % 2 ? kSet : kClear, 1, 1);
  for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(FillColorWith(ids[i]), i % 2 ? "pen" : "back") << ids[i];
}

TEST(PatternRegistry, FirstRegistrationOfAnIdWins) {
  Fill_RegisterPattern(4201, kClear, 1, 1);
  Fill_RegisterPattern(4201, kSet, 1, 1);
  EXPECT_EQ(FillColorWith(4201), "back");
}

TEST(PatternRegistry, UnregisteredIdSelectsSolidPainting) { EXPECT_EQ(FillColorWith(4301), "pen"); }

TEST(PatternRegistry, KeepsItsOwnCopyOfTheBytes) {
  std::vector<uint8_t> bytes = {0};
  Fill_RegisterPattern(4401, bytes.data(), 1, 1);
  bytes[0] = 1;
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(FillColorWith(4401), "back");
}

TEST(PatternRegistry, RefusesPatternsThatCouldNotBePainted) {
  Fill_RegisterPattern(4501, kClear, 0, 1);
  Fill_RegisterPattern(4502, kClear, 1, -3);
  Fill_RegisterPattern(4503, nullptr, 1, 1);
  Fill_RegisterPattern(4504, kClear, INT32_MIN, INT32_MIN);
  for (int32_t id : {4501, 4502, 4503, 4504}) EXPECT_EQ(FillColorWith(id), "pen") << id;
  // A refused registration does not take the id: a later valid one is found.
  Fill_RegisterPattern(4501, kClear, 1, 1);
  EXPECT_EQ(FillColorWith(4501), "back");
}

TEST(PatternRegistry, GrowsPastOneHundredEntries) {
  for (int32_t i = 0; i < 250; ++i) Fill_RegisterPattern(5000 + i, kClear, 1, 1);
  EXPECT_EQ(FillColorWith(5000), "back");
  EXPECT_EQ(FillColorWith(5249), "back");
}

TEST(PatternRegistry, RegisteringDoesNotChangeThePainter) {
  ResetDrawingState();
  Fill_SetColors(kPen, kBack);
  Canvas c(12, 12);
  c.Bind();
  ThickStroke(Polygon{{{5, 5}}});
  Fill_RegisterPattern(4601, kClear, 1, 1);
  Fill(Polygon{{{5, 5}}});  // still thick, in the pen colour
  EXPECT_EQ(c.Changed(), Rows(3, 7, "3-7"));
  Fill_SetPattern(4601);
  Fill(Polygon{{{0, 1}, {11, 1}, {11, 10}, {0, 10}}});
  EXPECT_EQ(c.PixelAt(5, 5)[1], 255);  // patterned again: back colour
}

}  // namespace
}  // namespace filltest

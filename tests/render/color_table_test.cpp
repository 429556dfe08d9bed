// The colours of a canvas for a palette: in the order they appear, none
// missed where a run of eight pixels is passed over at once, and nothing
// beyond 256.
#include "drawing/canvas.h"
#include "drawing/color_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace nivra::render {
namespace {

using Rows = std::vector<std::vector<uint32_t>>;  // 0xRRGGBB

// The width is taken from the first row, so there must be at least one row, and the others must be
// at least as long.
Canvas CanvasOf(const Rows& rows, RowLayout layout = {}) {
  const auto height = static_cast<int32_t>(rows.size());
  const auto width = static_cast<int32_t>(rows[0].size());
  Canvas canvas = AllocateCanvas(width, height, layout);
  PaintBackground(canvas, 0, height, Rgb{});
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t color = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      uint8_t* pixel = canvas.Row(y) + 3 * x;
      // The low byte goes first, so a colour lies in memory as blue, green, red: 0x102030 is
      // stored as 30, 20, 10.
      pixel[0] = static_cast<uint8_t>(color);
      pixel[1] = static_cast<uint8_t>(color >> 8);
      pixel[2] = static_cast<uint8_t>(color >> 16);
    }
  }
  return canvas;
}

std::vector<uint32_t> Run(size_t count, uint32_t color) { return std::vector<uint32_t>(count, color); }

// Multiplying by 0x101 keeps the colours apart beyond one byte: 1 gives 0x000101, 255 gives
// 0x00ffff and 256 gives 0x010100.
std::vector<uint32_t> Distinct(size_t count) {
  std::vector<uint32_t> colors(count);
  for (size_t i = 0; i < count; ++i) colors[i] = static_cast<uint32_t>(i * 0x101);
  return colors;
}

struct TableCase {
  const char* name;
  Rows rows;
  std::optional<std::vector<uint32_t>> colors;  // nothing: more than a palette holds
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TableCase& table) { return out << table.name; }

// The row is taken by value, so the caller's stays as it was; x must lie within it.
std::vector<uint32_t> With(std::vector<uint32_t> row, size_t x, uint32_t color) {
  row[x] = color;
  return row;
}

class ColorTableOf : public ::testing::TestWithParam<TableCase> {};

TEST_P(ColorTableOf, ListsTheColoursInTheOrderTheyAppear) {
  const TableCase& expected = GetParam();
  // The order of the colours must not depend on how the rows are laid out in memory, so each case
  // is read from a default canvas and from one in bands.
  for (const RowLayout layout : {RowLayout{}, RowLayout{2, 1}}) {
    const Canvas canvas = CanvasOf(expected.rows, layout);
    const std::optional<ColorTable> table = ColorTable::Of(canvas);
    ASSERT_EQ(table.has_value(), expected.colors.has_value()) << "bands of " << layout.bandRows;
    // The assertion above has shown that both are missing or both present, so a missing table is
    // the expected answer and leaves nothing to compare.
    if (!table) continue;
    EXPECT_EQ(table->Colors(), *expected.colors) << "bands of " << layout.bandRows;
    // IndexOf must undo Colors: the colour at place i is found again at i.
    for (size_t i = 0; i < expected.colors->size(); ++i) EXPECT_EQ(table->IndexOf((*expected.colors)[i]), i);
  }
}

// A row of 17 leaves one pixel after two eights, and a row of 19 leaves three, so the pixels past
// the last full eight are tested too. The last two cases stand on either side of the limit of 256.
INSTANTIATE_TEST_SUITE_P(
    Canvases, ColorTableOf,
    ::testing::Values(TableCase{"OneColour", {Run(17, 0xffffff), Run(17, 0xffffff), Run(17, 0xffffff)}, {{0xffffff}}},
                      TableCase{"RowsInTurn",
                                {{0xaa, 0xaa, 0xbb}, {0xcc, 0xaa, 0xaa}, {0xbb, 0xdd, 0xcc}},
                                {{0xaa, 0xbb, 0xcc, 0xdd}}},
                      // Pixels 8..15 are looked at only after pixels 0..7 matched as a run.
                      TableCase{"OnePixelInsideARunOfEight", {With(Run(24, 0x10), 13, 0x20)}, {{0x10, 0x20}}},
                      TableCase{"LastPixelAfterTheLastEight", {With(Run(19, 0x10), 18, 0x30)}, {{0x10, 0x30}}},
                      TableCase{"RowLikeTheOneAboveBetweenOthers",
                                {{0x1, 0x2}, {0x1, 0x2}, {0x3, 0x1}, {0x3, 0x1}, {0x4, 0x4}},
                                {{0x1, 0x2, 0x3, 0x4}}},
                      TableCase{"AsManyAsAPaletteHolds", {Distinct(256)}, Distinct(256)},
                      TableCase{"OneMoreThanAPaletteHolds", {Distinct(257)}, std::nullopt}));

// Bands are read apart and merged in order: a band's first row like the
// last of the band above adds nothing, as the band above holds its colours.
TEST(ColorTable, BandsMergedInOrderGiveTheWholeCanvassColours) {
  const Canvas canvas = CanvasOf({{0x1, 0x2}, {0x1, 0x2}, {0x3, 0x2}, {0x4, 0x1}});
  // The table starts with row 0 alone, as 0x1, 0x2. Row 2 then adds 0x3 and row 3 adds 0x4; merged
  // the other way round, 0x4 would come before 0x3.
  std::optional<ColorTable> whole = ColorTable::Of(canvas, 0, 1);
  for (const int32_t first : {1, 2, 3}) {
    const std::optional<ColorTable> band = ColorTable::Of(canvas, first, first + 1);
    ASSERT_TRUE(band);
    if (first == 1) {
      EXPECT_EQ(band->Size(), 0u);
    }
    ASSERT_TRUE(whole->Merge(*band));
  }
  EXPECT_EQ(whole->Colors(), (std::vector<uint32_t>{0x1, 0x2, 0x3, 0x4}));
}

TEST(ColorTable, MergeBeyondAPaletteFails) {
  // Each canvas fits a palette by itself. The first has red 0 throughout and the second red 0xff,
  // so they share no colour and together need 300 entries.
  std::optional<ColorTable> first = ColorTable::Of(CanvasOf({Distinct(200)}));
  std::vector<uint32_t> others(100);
  for (size_t i = 0; i < others.size(); ++i) others[i] = 0xff0000 + static_cast<uint32_t>(i);
  const std::optional<ColorTable> second = ColorTable::Of(CanvasOf({others}));
  EXPECT_FALSE(first->Merge(*second));
}

}  // namespace
}  // namespace nivra::render

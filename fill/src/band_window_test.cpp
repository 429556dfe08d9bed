#include "band_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solid_runs.h"

namespace nivrafill {
namespace {

// A small bitmap painted with a non-zero pen; its rows read back as text,
// '#' for a painted pixel.
class Bitmap {
 public:
  Bitmap(int32_t width, int32_t height)
      : bytes_(static_cast<size_t>(3 * width * height)), target_{bytes_.data(), width, height, 3 * width} {
    pen_.Set(0x123456);
  }
  SolidRuns Runs() const { return SolidRuns(target_, pen_, false); }
  std::string Row(int32_t y) const {
    std::string row;
    for (int32_t x = 0; x < target_.Width; ++x) row += target_.Pixel(x, y)[0] != 0 ? '#' : '.';
    return row;
  }

 private:
  std::vector<uint8_t> bytes_;
  RasterTarget target_;
  RunColor pen_;
};

TEST(BandWindow, PaintsFiveRowsTwoColumnsWiderAroundARun) {
  Bitmap bitmap(12, 9);
  BandWindow window;
  ASSERT_TRUE(window.Add(5, 6, 4));
  window.Paint(bitmap.Runs());
  EXPECT_TRUE(window.IsEmpty());
  const std::vector<std::string> expected = {"............", "............", "...######...",
                                             "...######...", "...######...", "...######...",
                                             "...######...", "............", "............"};
  for (int32_t y = 0; y < 9; ++y) EXPECT_EQ(bitmap.Row(y), expected[static_cast<size_t>(y)]) << "row " << y;
}

// Runs on one row join while their bands touch; a run whose band would
// leave a gap, or that lies 256 rows from the window's far end, cannot.
TEST(BandWindow, RefusesWhatCannotJoin) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Runs;  // (column, row) of one-pixel runs, in order
    bool LastJoins;
  };
  const Case cases[] = {
      {"bands touching on one row", {{2, 5}, {7, 5}}, true},
      {"a gap between bands on one row", {{2, 5}, {8, 5}}, false},
      {"rows going down", {{0, 10}, {40, 11}, {80, 12}}, true},
      {"rows going up", {{0, 10}, {40, 9}, {80, 3}}, true},
      {"255 rows apart", {{0, 0}, {0, 255}}, true},
      {"256 rows apart", {{0, 0}, {0, 256}}, false},
      {"256 rows apart, upwards", {{0, 300}, {0, 44}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BandWindow window;
    for (size_t i = 0; i + 1 < c.Runs.size(); ++i)
      ASSERT_TRUE(window.Add(c.Runs[i].first, c.Runs[i].first, c.Runs[i].second));
    EXPECT_EQ(window.Add(c.Runs.back().first, c.Runs.back().first, c.Runs.back().second), c.LastJoins);
  }
}

// Rows whose nearby runs' bands do not chain are painted as separate pieces.
TEST(BandWindow, PaintsSeparatePiecesWhereBandsDoNotTouch) {
  Bitmap bitmap(30, 5);
  BandWindow window;
  ASSERT_TRUE(window.Add(3, 3, 2));
  ASSERT_TRUE(window.Add(20, 21, 3));
  ASSERT_TRUE(window.Add(9, 9, 1));
  window.Paint(bitmap.Runs());
  EXPECT_EQ(bitmap.Row(0), ".#####.#####..................");
  EXPECT_EQ(bitmap.Row(2), ".#####.#####......######......");
  EXPECT_EQ(bitmap.Row(4), ".#####............######......");
}

}  // namespace
}  // namespace nivrafill

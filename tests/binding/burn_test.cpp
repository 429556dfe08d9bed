// Shapes' values burned into a large array in two bands of rows, on two
// threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "burn.h"
#include "random_shapes.h"

namespace nivrafill::binding {
namespace {

// 1200 x 1000 pixels of a byte, y up: large enough for two threads. The
// random shapes reach past every side of it.
constexpr Grid kLarge{1200, 1000, 5, -5, 0, 1000};

// Every shape burned in order on this thread alone, over the whole grid.
std::vector<uint8_t> BurnedInTurn(const Parts& shapes, const RunList& runs, const std::vector<uint8_t>& table,
                                  bool allTouched, bool walkRings) {
  std::vector<uint8_t> out(size_t{kLarge.Width} * kLarge.Height);
  RunCursor polygons(runs.Runs.data(), runs.Counts.data());
  ForEachPart(shapes, [&](size_t s, const WorldPoint* points, const int32_t* counts, int32_t rings, PartKind kind) {
    auto plot = [&](int64_t x, int64_t y, int32_t) { out[static_cast<size_t>(y * kLarge.Width + x)] = table[s + 1]; };
    if (kind > kHole) {
      BurnPart(kLarge, points, counts[0], kind, allTouched, plot);
      return;
    }
    for (const NivraRun& run : polygons.Next()) {
      for (int32_t x = run.X1; x <= run.X2; ++x) plot(x, run.Y, 0);
    }
    for (int32_t r = 0; walkRings && r < rings; points += counts[r++]) {
      BurnPart(kLarge, points, counts[r], kLine, true, plot, true);
    }
  });
  return out;
}

// Each pixel goes to the band of its row: the two threads burn what one
// burns, whether lines are walked as all_touched walks them or not, and with
// polygons' rings walked or not.
TEST(BurnShapes, TwoBandsOnTwoThreadsBurnWhatOneThreadBurns) {
  std::mt19937 random(3);
  // A few large shapes under many small ones, as on a map, some of them on
  // the rows where the bands meet.
  const std::unique_ptr<PartsBlock> shapes = RandomBlock(random, 30);
  const std::unique_ptr<PartsBlock> small = RandomBlock(random, 12000, 1.5);
  shapes->Points.insert(shapes->Points.end(), small->Points.begin(), small->Points.end());
  shapes->Counts.insert(shapes->Counts.end(), small->Counts.begin(), small->Counts.end());
  shapes->Kinds.insert(shapes->Kinds.end(), small->Kinds.begin(), small->Kinds.end());
  shapes->ShapeParts.insert(shapes->ShapeParts.end(), small->ShapeParts.begin(), small->ShapeParts.end());
  PolygonRuns polygons(kLibrary, NIVRA_PIXELS_CENTRES, kLarge);
  RunList runs;
  AppendRuns(shapes->View(), polygons, runs);
  std::vector<uint8_t> table(shapes->ShapeParts.size() + 1);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(1 + i % 251);
  for (const auto& [allTouched, walkRings] : {std::pair{false, false}, {true, false}, {true, true}}) {
    SCOPED_TRACE(testing::Message() << "all_touched " << allTouched << ", rings walked " << walkRings);
    std::vector<uint8_t> out(size_t{kLarge.Width} * kLarge.Height);
    BurnShapes(shapes->View(), runs.Runs, runs.Counts.data(), {out.data(), table.data(), 1}, kLarge, allTouched,
               walkRings);
    EXPECT_EQ(out, BurnedInTurn(shapes->View(), runs, table, allTouched, walkRings));
  }
}

}  // namespace
}  // namespace nivrafill::binding

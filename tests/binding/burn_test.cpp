// Shapes' values burned into a large array in two bands of rows, on two
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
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
// A few large shapes under many small ones, as on a map, some of them on
// the rows where the bands meet, with their runs and values.
class ManyShapes : public testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(3);
    shapes_ = RandomBlock(random, 30);
    const std::unique_ptr<PartsBlock> small = RandomBlock(random, 12000, 1.5);
    shapes_->Points.insert(shapes_->Points.end(), small->Points.begin(), small->Points.end());
    shapes_->Counts.insert(shapes_->Counts.end(), small->Counts.begin(), small->Counts.end());
    shapes_->Kinds.insert(shapes_->Kinds.end(), small->Kinds.begin(), small->Kinds.end());
    shapes_->ShapeParts.insert(shapes_->ShapeParts.end(), small->ShapeParts.begin(), small->ShapeParts.end());
    PolygonRuns polygons(kLibrary, NIVRA_PIXELS_CENTRES, kLarge);
    AppendRuns(shapes_->View(), polygons, runs_);
    table_.resize(shapes_->ShapeParts.size() + 1);
    for (size_t i = 0; i < table_.size(); ++i) table_[i] = static_cast<uint8_t>(1 + i % 251);
  }

  std::vector<uint8_t> Burned(bool allTouched, bool walkRings) const {
    std::vector<uint8_t> out(size_t{kLarge.Width} * kLarge.Height);
    BurnShapes(shapes_->View(), runs_.Runs, runs_.Counts.data(), {out.data(), table_.data(), 1}, kLarge, allTouched,
               walkRings);
    return out;
  }

  std::vector<uint8_t> BurnedInTurn(bool allTouched, bool walkRings) const {
    return nivrafill::binding::BurnedInTurn(shapes_->View(), runs_, table_, allTouched, walkRings);
  }

  std::unique_ptr<PartsBlock> shapes_;
  RunList runs_;
  std::vector<uint8_t> table_;
};

// Each pixel goes to the band of its row: the two threads burn what one
// burns, whether lines are walked as all_touched walks them or not, and with
// polygons' rings walked or not.
TEST_F(ManyShapes, TwoBandsOnTwoThreadsBurnWhatOneThreadBurns) {
  for (const auto& [allTouched, walkRings] : {std::pair{false, false}, {true, false}, {true, true}}) {
    SCOPED_TRACE(testing::Message() << "all_touched " << allTouched << ", rings walked " << walkRings);
    EXPECT_EQ(Burned(allTouched, walkRings), BurnedInTurn(allTouched, walkRings));
  }
}

// Calls on more threads than there are cores share them: some burn on one
// thread, some on two, and each burns what one thread burns.
TEST_F(ManyShapes, CallsOnManyThreadsAtOnceBurnWhatOneThreadBurns) {
  const std::vector<uint8_t> expected = BurnedInTurn(true, true);
  std::vector<std::vector<uint8_t>> burned(4);
  std::vector<std::thread> threads;
  for (auto& out : burned) threads.emplace_back([&] { out = Burned(true, true); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& out : burned) EXPECT_EQ(out, expected);
}

// merge_alg add in two bands: each pixel takes every value that reaches it,
// held to 255 after each addition, as one thread adding them in turn.
TEST_F(ManyShapes, TwoBandsAddWhatOneThreadAddsInTurn) {
  std::vector<double> values(table_.begin() + 1, table_.end());
  std::vector<uint8_t> added(size_t{kLarge.Width} * kLarge.Height, 3);
  AddShapes(shapes_->View(), runs_.Runs, runs_.Counts.data(), {added.data(), 'u', 1}, values.data(), kLarge, false,
            false);

  std::vector<uint8_t> expected(added.size(), 3);
  RunCursor polygons(runs_.Runs.data(), runs_.Counts.data());
  ForEachPart(shapes_->View(), [&](size_t s, const WorldPoint* points, const int32_t* counts, int32_t, PartKind kind) {
    auto add = [&](int64_t x, int64_t y, int32_t) {
      uint8_t& pixel = expected[static_cast<size_t>(y * kLarge.Width + x)];
      pixel = static_cast<uint8_t>(std::min(255, pixel + table_[s + 1]));
    };
    if (kind > kHole) return BurnPart(kLarge, points, counts[0], kind, false, add);
    for (const NivraRun& run : polygons.Next()) {
      for (int32_t x = run.X1; x <= run.X2; ++x) add(x, run.Y, 0);
    }
  });
  EXPECT_EQ(added, expected);
  EXPECT_GT(std::count(added.begin(), added.end(), 255), 1000);  // sums held to the range, often
}

}  // namespace
}  // namespace nivrafill::binding

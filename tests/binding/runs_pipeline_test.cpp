// Polygons' runs found on a second thread while the next blocks of shapes
// are made, as the binding's GeoJSON reader hands them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "polygon_runs.h"
#include "random_shapes.h"

namespace nivrafill::binding {
namespace {

// 300 x 200 pixels, y up; the random shapes reach past every side of it.
constexpr Grid kGrid{300, 200, 1.3, -1.1, 5, 210};

using RunTuple = std::tuple<int32_t, int32_t, int32_t>;

std::vector<RunTuple> Tuples(const std::vector<NivraRun>& runs) {
  std::vector<RunTuple> tuples;
  for (const NivraRun& run : runs) tuples.emplace_back(run.X1, run.X2, run.Y);
  return tuples;
}

TEST(HandOff, HandsEveryItemOverInOrderThenEnds) {
  HandOff<int> queue;
  std::vector<int> taken;
  std::thread consumer([&] {
    while (const std::optional<int> item = queue.Pop()) taken.push_back(*item);
  });
  for (int i = 0; i < 20000; ++i) queue.Push(i);
  queue.Close();
  consumer.join();
  ASSERT_EQ(taken.size(), 20000u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(taken[static_cast<size_t>(i)], i);
}

// Each block's runs, found on the second thread while later blocks were
// still being made (or at the end on this thread, when it helps), equal
// those found here afterwards, for every pixel rule; the array both threads
// filled in chunks holds the value everywhere.
TEST(RunsPipeline, FindsTheRunsTheCallingThreadWouldFind) {
  for (const int32_t rule : {NIVRA_PIXELS_CENTRES, NIVRA_PIXELS_TOUCHED, NIVRA_PIXELS_ENDS}) {
    for (const bool helping : {false, true}) {
      SCOPED_TRACE(testing::Message() << "rule " << rule << (helping ? ", helping" : ""));
      std::mt19937 random(static_cast<unsigned>(rule));
      std::vector<std::unique_ptr<PartsBlock>> blocks;
      std::vector<uint16_t> out(1'000'003, 7);
      SharedFill fill({out.data(), out.size(), sizeof(uint16_t), 0xbeef});
      PolygonRuns here(kLibrary, rule, kGrid);
      {
        RunsPipeline pipeline(kLibrary, rule, kGrid, &fill);
        for (int b = 0; b < 40; ++b) {
          blocks.push_back(RandomBlock(random, 30));
          pipeline.Hand({blocks.back()->View(), &blocks.back()->Runs});
        }
        while (fill.FillChunk()) {
        }
        ASSERT_TRUE(pipeline.Finish(helping ? &here : nullptr));
      }
      EXPECT_EQ(std::count(out.begin(), out.end(), 0xbeef), std::ssize(out));
      size_t runs = 0;
      for (const auto& block : blocks) {
        RunList expected;
        AppendRuns(block->View(), here, expected);
        ASSERT_EQ(block->Runs.Counts, expected.Counts);
        ASSERT_EQ(block->Runs.Counts.size(), 20u);  // 10 of each kind of polygon shape
        ASSERT_EQ(Tuples(block->Runs.Runs), Tuples(expected.Runs));
        runs += expected.Runs.size();
      }
      EXPECT_GT(runs, 40u * 20u * 10u);
    }
  }
}

// A reader that fails part way leaves the pipeline to its destructor, which
// waits for the jobs handed before their memory goes.
TEST(RunsPipeline, LeftUnfinishedItStillEndsTheBlocksHanded) {
  std::mt19937 random(5);
  std::vector<std::unique_ptr<PartsBlock>> blocks;
  {
    RunsPipeline pipeline(kLibrary, NIVRA_PIXELS_CENTRES, kGrid, nullptr);
    for (int b = 0; b < 8; ++b) {
      blocks.push_back(RandomBlock(random, 30));
      pipeline.Hand({blocks.back()->View(), &blocks.back()->Runs});
    }
  }
  for (const auto& block : blocks) EXPECT_EQ(block->Runs.Counts.size(), 20u);
  RunsPipeline idle(kLibrary, NIVRA_PIXELS_CENTRES, kGrid, nullptr);
  EXPECT_TRUE(idle.Finish(nullptr));
  EXPECT_TRUE(idle.Finish(nullptr));
}

// All shapes read at once, cut into pieces found on both threads: the same
// runs, in the same order, as found here in one go; each piece but the last
// holds at least the points asked for, and no shape is cut.
TEST(RunsFinder, FindsThePiecesRunsOnBothThreadsInOrder) {
  std::mt19937 random(9);
  const std::unique_ptr<PartsBlock> all = RandomBlock(random, 1000);
  const std::vector<Parts> pieces = SplitParts(all->View(), 500);
  ASSERT_GT(pieces.size(), 10u);
  size_t shapes = 0;
  for (const Parts& piece : pieces) {
    ASSERT_EQ(piece.ShapeParts.data(), all->ShapeParts.data() + shapes);
    shapes += piece.ShapeParts.size();
  }
  EXPECT_EQ(shapes, all->ShapeParts.size());
  std::vector<RunList> lists(pieces.size());
  std::vector<uint32_t> out(300'007);
  {
    RunsFinder finder(kLibrary, NIVRA_PIXELS_CENTRES, kGrid, {out.data(), out.size(), sizeof(uint32_t), 42});
    finder.Start();
    for (size_t i = 0; i < pieces.size(); ++i) finder.Add({pieces[i], &lists[i]});
    ASSERT_TRUE(finder.Finish());
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), 42u), std::ssize(out));
  RunList joined, expected;
  for (const RunList& list : lists) {
    joined.Runs.insert(joined.Runs.end(), list.Runs.begin(), list.Runs.end());
    joined.Counts.insert(joined.Counts.end(), list.Counts.begin(), list.Counts.end());
  }
  PolygonRuns here(kLibrary, NIVRA_PIXELS_CENTRES, kGrid);
  AppendRuns(all->View(), here, expected);
  EXPECT_EQ(joined.Counts, expected.Counts);
  EXPECT_EQ(Tuples(joined.Runs), Tuples(expected.Runs));
}

}  // namespace
}  // namespace nivrafill::binding

/*
 * Checks the list of active edges through the columns it reports, then holds the wide step and
 * join against plain loops. The first tests add edges with Append, put them in their places with
 * JoinEntering and, in one case, move them down a row with Step. The later ones give random input
 * of many lengths to both forms and ask for identical results; they are skipped on a processor
 * without the AVX-512 support they ask for.
 */
#include "active_edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace nivrafill {
namespace {

std::vector<int32_t> ColumnsOf(const ActiveEdges& active) {
  return {active.Columns(), active.Columns() + active.Size()};
}

// Edges at whole x, so that each lies on the column of its x.
void AppendAt(ActiveEdges& active, const std::vector<int32_t>& columns) {
  for (int32_t c : columns) active.Append(Edge{0, 100, static_cast<double>(c), 0});
}

// The fixed seed and a plain remainder give the same numbers with every standard library. Values
// run from 0 to below - 1 and may repeat; below must be greater than zero.
std::vector<int32_t> RandomColumns(size_t count, int32_t below, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int32_t> values(count);
  for (int32_t& v : values) v = static_cast<int32_t>(random() % static_cast<unsigned>(below));
  return values;
}

// Each path: a few joining (inserted), many joining to the right of all
// others, among them, and into an empty list (merged).
TEST(ActiveEdges, JoinEnteringLeavesTheListOrderedByColumn) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Stepped;
    std::vector<int32_t> Entering;
  };
  // JoinEntering orders up to four entering edges in place and hands more to MergeEntering, which
  // sorts up to 16 by insertion and more with std::sort. So three edges take the first way, eight
  // and nine the second, 40 and 300 the third. The 300 also outgrow the first 128 places, so
  // Append has to grow the arrays on the way.
  const Case cases[] = {
      {"a few among them", {1, 5, 9, 20}, {7, 0, 25}},
      {"eight", {10, 20}, {8, 1, 30, 15, 2, 40, 19, 21}},
      {"many to the right", {1, 2, 3}, {90, 50, 70, 60, 80, 55, 65, 75, 85}},
      {"many among them", {10, 30, 50, 70}, RandomColumns(40, 80, 6)},
      {"many into an empty list", {}, RandomColumns(300, 1000, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ActiveEdges active;
    AppendAt(active, c.Stepped);
    // The edges already in the list must be in order before others join, because the merge
    // compares only from their right end.
    active.JoinEntering(0);
    AppendAt(active, c.Entering);
    active.JoinEntering(c.Stepped.size());
    std::vector<int32_t> all = c.Stepped;
    all.insert(all.end(), c.Entering.begin(), c.Entering.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(ColumnsOf(active), all);
  }
}

// Edges that cross between rows are put in order again; those that ended
// are dropped.
TEST(ActiveEdges, StepDropsEndedEdgesAndOrdersCrossedOnes) {
  ActiveEdges active;
  active.Append(Edge{0, 5, 0.0, 3.0});    // 3 on row 1
  active.Append(Edge{0, 0, 1.0, 0.0});    // ends on row 0
  active.Append(Edge{0, 5, 2.0, -2.0});   // 0 on row 1
  active.Append(Edge{0, 5, 10.0, -1.0});  // 9
  active.Append(Edge{0, 5, 11.0, -4.0});  // 7
  active.JoinEntering(0);
  // The kept edges move to 3, 0, 9 and 7. The step reports index 1, where 0 follows 3, and the
  // sort from there on also mends the later 9 and 7.
  active.Step(1);
  EXPECT_EQ(ColumnsOf(active), (std::vector<int32_t>{0, 3, 7, 9}));
}

// Positions where rounding and the int32 range decide: halves, the range's
// ends, far beyond them.
double AwkwardX(std::mt19937& random) {
  // The column is floor(x + 0.5) held to the int32 range: 2147483647.49 still gives 2147483647,
  // while 2147483647.5 reaches 2147483648 and has to be held.
  static const double kXs[] = {-0.5,          0.5,           1.5,          -1.5,          2147483646.5,
                               2147483647.0,  2147483647.49, 2147483647.5, -2147483648.0, -2147483648.5,
                               -2147483648.6, -2147483649.0, 1e12,         -1e12,         1e300};
  if (random() % 4 == 0) return kXs[random() % std::size(kXs)];
  return std::uniform_real_distribution<double>(-3000, 3000)(random);
}

struct StepInput {
  std::vector<double> X, Slope;
  std::vector<int32_t> Bottom, Column;
  ActiveArrays Arrays() { return {X.data(), Slope.data(), Bottom.data(), Column.data()}; }
};

StepInput RandomStepInput(size_t count, std::mt19937& random) {
  StepInput in;
  std::uniform_real_distribution<double> slope(-3, 3);
  // The wide step stores eight values at a time from the last kept edge on, so the arrays need the
  // slack even though count leaves it out.
  for (size_t i = 0; i < count + ActiveEdges::kStepSlack; ++i) {
    in.X.push_back(AwkwardX(random));
    // The step adds the slope before it rounds, so only a zero slope brings the awkward positions
    // to the rounding unchanged.
    in.Slope.push_back(random() % 8 == 0 ? 0.0 : slope(random));
    // Bottoms run from 7 to 12. A step to row 9 drops 7 and 8 and keeps 9, since an edge still
    // crosses its bottom row.
    in.Bottom.push_back(static_cast<int32_t>(random() % 6) + 7);  // about a fifth end before row 9
    in.Column.push_back(0);
  }
  return in;
}

TEST(ActiveEdges, WideStepMatchesTheScalarStep) {
  if (!AskProcessor().Avx512Vl) GTEST_SKIP() << "no AVX-512 on this processor";
  for (const ProcessorPaths& paths : PathsUpTo(AskProcessor())) {
    if (paths.WideStepFrom == kNeverEdges) continue;
    std::mt19937 random(11);
    for (size_t count = 0; count <= 40; ++count) {
      for (int round = 0; round < 20; ++round) {
        StepInput scalar = RandomStepInput(count, random);
        // Both steps pack the kept edges in place, so each needs its own copy of the input.
        StepInput wide = scalar;
        const StepResult s = StepActiveScalar(scalar.Arrays(), count, 9);
        const StepResult w = paths.StepActiveWide(wide.Arrays(), count, 9);
        ASSERT_EQ(w.Kept, s.Kept) << count;
        ASSERT_EQ(w.OutOfOrder, s.OutOfOrder) << count;
        const auto kept = static_cast<std::ptrdiff_t>(s.Kept);
        // Only the kept edges are compared: behind them the scalar step leaves old values and the
        // wide one may store zeros. The doubles must match exactly, as both forms do the same
        // single addition.
        ASSERT_TRUE(std::equal(scalar.X.begin(), scalar.X.begin() + kept, wide.X.begin())) << count;
        ASSERT_TRUE(std::equal(scalar.Slope.begin(), scalar.Slope.begin() + kept, wide.Slope.begin())) << count;
        ASSERT_TRUE(std::equal(scalar.Bottom.begin(), scalar.Bottom.begin() + kept, wide.Bottom.begin())) << count;
        ASSERT_TRUE(std::equal(scalar.Column.begin(), scalar.Column.begin() + kept, wide.Column.begin())) << count;
      }
    }
  }
}

// Pairs joined one at a time, as the painting loop does for few edges.
size_t JoinPairsOneByOne(const std::vector<int32_t>& columns, const RowRuns& runs) {
  size_t joined = 0;
  for (size_t i = 0; i + 1 < columns.size(); i += 2) {
    // Widened to 64 bits, because a last column of INT32_MAX plus one would overflow. After a run
    // 0 .. 3, a pair from 4 joins and a pair from 5 starts a new run.
    if (joined > 0 && int64_t{columns[i]} <= int64_t{runs.Last[joined - 1]} + 1) {
      // No maximum is needed: the columns are ordered, so a later pair never ends further left.
      runs.Last[joined - 1] = columns[i + 1];
    } else {
      runs.First[joined] = columns[i];
      runs.Last[joined] = columns[i + 1];
      ++joined;
    }
  }
  return joined;
}

// Ordered columns with touching, overlapping and separate pairs, the int32
// range's ends among them, odd and even counts, across the sixteen lanes.
TEST(ActiveEdges, WideJoinOfPairsMatchesJoiningOneByOne) {
  if (!AskProcessor().Avx512Vl) GTEST_SKIP() << "no AVX-512 on this processor";
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (const ProcessorPaths& paths : PathsUpTo(AskProcessor())) {
    if (paths.WideJoinFrom == kNeverEdges) continue;
    std::mt19937 random(12);
    for (size_t count = 0; count <= 70; ++count) {
      for (int round = 0; round < 20; ++round) {
        std::vector<int32_t> columns;
        int32_t at = random() % 3 == 0 ? kMin : 0;
        for (size_t i = 0; i < count; ++i) {
          // Steps of 0 to 3 keep the columns ordered. Between two pairs, 0 or 1 joins them and 2
          // or 3 leaves a gap.
          at = static_cast<int32_t>(std::min<int64_t>(kMax, int64_t{at} + random() % 4));
          // Every fifth round puts the last two columns at the top of the range, which keeps the
          // order.
          columns.push_back(round % 5 == 0 && i + 2 >= count ? kMax : at);
        }
        std::vector<int32_t> scalarFirst(count + 1), scalarLast(count + 1), wideFirst(count + 1), wideLast(count + 1);
        const size_t s = JoinPairsOneByOne(columns, {scalarFirst.data(), scalarLast.data()});
        const size_t w = paths.JoinPairsWide(columns.data(), count, {wideFirst.data(), wideLast.data()});
        ASSERT_EQ(w, s) << count;
        // Cut to the runs reported, so that the comparisons of whole vectors leave out unused
        // places.
        scalarFirst.resize(s), scalarLast.resize(s), wideFirst.resize(w), wideLast.resize(w);
        ASSERT_EQ(wideFirst, scalarFirst) << count;
        ASSERT_EQ(wideLast, scalarLast) << count;
      }
    }
  }
}

}  // namespace
}  // namespace nivrafill

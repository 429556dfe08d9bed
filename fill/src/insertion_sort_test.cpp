#include "insertion_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace nivrafill {
namespace {

// Keys with their original positions: equal keys must keep their order, as
// std::stable_sort keeps it.
std::vector<std::pair<int, int>> Tagged(const std::vector<int>& keys) {
  std::vector<std::pair<int, int>> tagged;
  for (size_t i = 0; i < keys.size(); ++i) tagged.emplace_back(keys[i], static_cast<int>(i));
  return tagged;
}

TEST(InsertionSort, SortsStablyLikeStableSort) {
  const std::vector<std::vector<int>> cases = {
      {}, {7}, {1, 2, 3, 4}, {4, 3, 2, 1}, {5, 5, 5}, {3, 1, 3, 1, 2, 3}, {0, -1, 2, -1, 0, 9, -5, 2},
  };
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  for (const std::vector<int>& keys : cases) {
    auto sorted = Tagged(keys);
    auto expected = sorted;
    InsertionSort(sorted.begin(), sorted.end(), byKey);
    std::stable_sort(expected.begin(), expected.end(), byKey);
    EXPECT_EQ(sorted, expected) << "for " << keys.size() << " keys";
  }
}

// Only the elements after a sorted front are inserted; the front may be
// empty, the whole range, or anything between.
TEST(InsertionSort, InsertsBehindASortedFront) {
  const std::vector<int> keys = {1, 4, 4, 8, 3, 9, 0, 4, -2};
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  for (size_t sorted = 0; sorted <= 4; ++sorted) {
    auto values = Tagged(keys);
    auto expected = values;
    InsertionSort(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(sorted), values.end(), byKey);
    std::stable_sort(expected.begin(), expected.end(), byKey);
    EXPECT_EQ(values, expected) << "after " << sorted << " sorted";
  }
  std::vector<int> empty;
  InsertionSort(empty.begin(), empty.begin(), empty.end(), std::less<int>());
  EXPECT_TRUE(empty.empty());
}

TEST(InsertionSort, SortsOnlyTheGivenRange) {
  std::vector<int> values = {9, 3, 2, 1, 0};
  InsertionSort(values.begin() + 1, values.begin() + 4, std::less<int>());
  EXPECT_EQ(values, (std::vector<int>{9, 1, 2, 3, 0}));
}

// Far out of order (many elements entering at the end, or reversed), the
// sort falls back to a full one part way, and still sorts.
TEST(SortNearlySorted, SortsWhateverTheOrder) {
  std::vector<std::vector<int>> cases = {{}, {1}, {2, 1}, {1, 2, 3, 3, 0}};
  std::vector<int> reversed(5000), entering(5000);
  for (int i = 0; i < 5000; ++i) {
    reversed[static_cast<size_t>(i)] = 5000 - i;
    entering[static_cast<size_t>(i)] = i < 2500 ? 2 * i : 2 * (i - 2500) + 1;  // sorted, then a sorted tail
  }
  cases.push_back(reversed);
  cases.push_back(entering);
  for (std::vector<int>& values : cases) {
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    SortNearlySorted(values.begin(), values.end(), std::less<int>());
    EXPECT_EQ(values, expected) << "for " << values.size() << " values";
  }
}

}  // namespace
}  // namespace nivrafill

#include "edge_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace nivrafill {
namespace {

// Edges with the given first rows; X tags each with its position in the table.
std::vector<Edge> EdgesWithTops(const std::vector<int32_t>& tops) {
  std::vector<Edge> edges;
  for (size_t i = 0; i < tops.size(); ++i) edges.push_back(Edge{tops[i], tops[i] + 5, static_cast<double>(i), 0});
  return edges;
}

std::vector<int32_t> RandomValues(size_t count, int32_t below, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int32_t> values(count);
  for (int32_t& v : values) v = static_cast<int32_t>(random() % static_cast<unsigned>(below));
  return values;
}

// Ordered by Top and holding every edge of the table once.
void ExpectOrderedPermutation(std::span<const Edge> ordered, const std::vector<Edge>& table) {
  ASSERT_EQ(ordered.size(), table.size());
  EXPECT_TRUE(
      std::is_sorted(ordered.begin(), ordered.end(), [](const Edge& a, const Edge& b) { return a.Top < b.Top; }));
  std::vector<double> tags;
  for (const Edge& e : ordered) tags.push_back(e.X);
  std::sort(tags.begin(), tags.end());
  for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], static_cast<double>(i));
}

// Each path: a few edges sorted in place, edges crowding few rows counted
// into a copy, edges spread over many rows sorted in place.
TEST(EdgesByTop, EveryPathOrdersByFirstRow) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Tops;
    bool InPlace;
  };
  const Case cases[] = {
      {"one edge", {7}, true},
      {"a few", {9, 3, 3, 0, 12, 1, 3, 8}, true},
      {"sixteen", RandomValues(16, 1000000, 1), true},
      {"crowded rows", RandomValues(500, 40, 2), false},
      {"rows up to four per edge", RandomValues(100, 464, 3), false},
      {"spread rows", RandomValues(100, 1000000, 4), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Edge> table = EdgesWithTops(c.Tops);
    const std::vector<Edge> original = table;
    EdgesByTop order;
    const std::span<const Edge> ordered = order.Order(table);
    EXPECT_EQ(ordered.data() == table.data(), c.InPlace);
    ExpectOrderedPermutation(ordered, original);
  }
}

// The copy is kept from call to call: a shorter table after a longer one
// gives its own edges only.
TEST(EdgesByTop, ShorterTableAfterALongerOne) {
  EdgesByTop order;
  for (size_t count : {500, 60, 300}) {
    std::vector<Edge> table = EdgesWithTops(RandomValues(count, 40, static_cast<unsigned>(count)));
    const std::vector<Edge> original = table;
    ExpectOrderedPermutation(order.Order(table), original);
  }
}

// The counting sort keeps the table's order among edges of one row.
TEST(EdgesByTop, CountingKeepsTableOrderWithinARow) {
  std::vector<Edge> table = EdgesWithTops(RandomValues(300, 10, 5));
  EdgesByTop order;
  const std::span<const Edge> ordered = order.Order(table);
  for (size_t i = 1; i < ordered.size(); ++i) {
    if (ordered[i].Top == ordered[i - 1].Top) {
      EXPECT_LT(ordered[i - 1].X, ordered[i].X);
    }
  }
}

}  // namespace
}  // namespace nivrafill

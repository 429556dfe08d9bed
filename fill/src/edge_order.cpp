#include "edge_order.h"

#include <algorithm>

#include "insertion_sort.h"

namespace nivrafill {

EdgesByTop::EdgesByTop() {
  // Room reserved at load, as for the edge table; a load that cannot get it
  // grows on first use.
  try {
    ordered_.reserve(10000);
  } catch (...) {
  }
}

// Edges crowd few rows in maps, so a counting sort over the rows is used
// when the rows are not many more than the edges.
std::span<const Edge> EdgesByTop::Order(std::vector<Edge>& table) {
  const auto byTop = [](const Edge& a, const Edge& b) { return a.Top < b.Top; };
  if (table.size() <= 16) {
    // A few edges (a small shape): sorting in place costs least.
    InsertionSort(table.begin(), table.end(), byTop);
    return table;
  }
  const auto [lowest, highest] = std::minmax_element(table.begin(), table.end(), byTop);
  const int32_t firstRow = lowest->Top;
  const size_t rows = static_cast<size_t>(highest->Top - firstRow) + 1;
  if (rows > 4 * table.size() + 64) {
    std::sort(table.begin(), table.end(), byTop);
    return table;
  }
  rowCounts_.assign(rows + 1, 0);
  for (const Edge& e : table) ++rowCounts_[static_cast<size_t>(e.Top - firstRow) + 1];
  for (size_t r = 1; r <= rows; ++r) rowCounts_[r] += rowCounts_[r - 1];
  // Grown only: a table shorter than the last one costs no clearing.
  if (ordered_.size() < table.size()) ordered_.resize(table.size());
  for (const Edge& e : table) ordered_[static_cast<size_t>(rowCounts_[static_cast<size_t>(e.Top - firstRow)]++)] = e;
  return {ordered_.data(), table.size()};
}

}  // namespace nivrafill

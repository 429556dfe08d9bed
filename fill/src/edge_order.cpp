#include "edge_order.h"

#include <algorithm>

#include "insertion_sort.h"

namespace nivrafill {

namespace {

bool ByColumn(const ActiveEdge& a, const ActiveEdge& b) { return a.Column < b.Column; }

}  // namespace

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
const std::vector<Edge>& EdgesByTop::Order(std::vector<Edge>& table) {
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
  ordered_.resize(table.size());
  for (const Edge& e : table) ordered_[static_cast<size_t>(rowCounts_[static_cast<size_t>(e.Top - firstRow)]++)] = e;
  return ordered_;
}

void SortByColumn(std::vector<ActiveEdge>& active) { InsertionSort(active.begin(), active.end(), ByColumn); }

// Many joining at once (a dense outline's first rows) are sorted by
// themselves and merged, so that the cost stays linear in the list.
void JoinEntering(std::vector<ActiveEdge>& active, size_t stepped, std::vector<ActiveEdge>& merged) {
  const auto middle = active.begin() + static_cast<std::ptrdiff_t>(stepped);
  if (active.end() - middle <= 8) {
    SortByColumn(active);
    return;
  }
  std::sort(middle, active.end(), ByColumn);
  if (stepped == 0 || (middle - 1)->Column <= middle->Column) return;
  merged.resize(active.size());
  std::merge(active.begin(), middle, middle, active.end(), merged.begin(), ByColumn);
  active.swap(merged);
}

}  // namespace nivrafill

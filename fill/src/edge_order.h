// Putting edges in order: the edge table by first row, the active edges of
// a row by column.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "edges.h"
#include "insertion_sort.h"

namespace nivrafill {

// An edge on the current row: its x there and the pixel column it rounds to.
struct ActiveEdge {
  double X;
  double Slope;
  int32_t Bottom;
  int32_t Column;
};

// The edge table ordered by first row. The order among edges of equal Top
// does not change what is painted.
class EdgesByTop {
 public:
  EdgesByTop();
  // Sorts in place, or returns an ordered copy kept in this object.
  std::span<const Edge> Order(std::vector<Edge>& table);

 private:
  std::vector<Edge> ordered_;
  std::vector<int32_t> rowCounts_;
};

// A type of its own, not a function: std::sort and std::merge then inline
// the comparison instead of calling through a pointer.
struct ByColumn {
  bool operator()(const ActiveEdge& a, const ActiveEdge& b) const { return a.Column < b.Column; }
};

// Re-sorts active edges that are nearly in order (two crossed on a row),
// the first `sorted` of which are in order.
inline void SortByColumn(std::vector<ActiveEdge>& active, size_t sorted) {
  InsertionSort(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(sorted), active.end(), ByColumn{});
}

// Puts the edges that joined on this row, behind the `stepped` sorted ones,
// in their places; merged is scratch space. Many joining at once (a dense
// outline's first rows) are sorted by themselves and merged, so that the
// cost stays linear in the list. Defined here, so that the scan converter's
// row loop calls nothing.
inline void JoinEntering(std::vector<ActiveEdge>& active, size_t stepped, std::vector<ActiveEdge>& merged) {
  const auto middle = active.begin() + static_cast<std::ptrdiff_t>(stepped);
  if (active.end() - middle <= 8) {
    SortByColumn(active, stepped);
    return;
  }
  std::sort(middle, active.end(), ByColumn{});
  if (stepped == 0 || (middle - 1)->Column <= middle->Column) return;
  merged.resize(active.size());
  std::merge(active.begin(), middle, middle, active.end(), merged.begin(), ByColumn{});
  active.swap(merged);
}

}  // namespace nivrafill

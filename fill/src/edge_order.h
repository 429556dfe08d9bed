// Putting edges in order: the edge table by first row, the active edges of
// a row by column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "edges.h"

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
  const std::vector<Edge>& Order(std::vector<Edge>& table);

 private:
  std::vector<Edge> ordered_;
  std::vector<int32_t> rowCounts_;
};

// Re-sorts active edges that are nearly in order (two crossed on a row).
void SortByColumn(std::vector<ActiveEdge>& active);

// Puts the edges that joined on this row, behind the `stepped` sorted ones,
// in their places; merged is scratch space.
void JoinEntering(std::vector<ActiveEdge>& active, size_t stepped, std::vector<ActiveEdge>& merged);

}  // namespace nivrafill

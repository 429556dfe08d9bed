// The edge table put in order by first row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "edges.h"

namespace nivrafill {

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

}  // namespace nivrafill

// The even-odd scan of a fill's edges by an active edge list: row by row the
// edges crossing the row, ordered by column, and their crossings painted in
// pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "active_edges.h"
#include "edge_order.h"
#include "edges.h"
#include "run_output.h"

namespace nivrafill {

class ActiveEdgeScan {
 public:
  // Paints the runs of the edges, all within the target's rows; orders the
  // table by top row.
  void Scan(std::vector<Edge>& table, RunOutput& output);

 private:
  void ScanQuietRows(int32_t first, int32_t last, RunOutput& output);
  void PaintPairs(int32_t row, RunOutput& output);
  int32_t LastQuietRow(int32_t row, int32_t nextTop) const;

  EdgesByTop edgesByTop_;
  ActiveEdges active_;
  int32_t height_ = 0;
};

}  // namespace nivrafill

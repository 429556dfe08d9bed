// Even-odd polygon fill: the rings' segments become edges (EdgeTable), and
// the edges are scanned row by row with an active edge list
// (ActiveEdgeScan). Where the edges are many and short, as on a detailed
// map, their crossings are marked in bit masks instead (CrossingScan),
// which paints the same pixels without ordering.
#pragma once

#include <vector>

#include "active_edge_scan.h"
#include "crossing_scan.h"
#include "device_coords.h"
#include "edge_table.h"
#include "run_output.h"

namespace nivrafill {

class ScanConverter {
 public:
  // ring is the buffer the rings are converted into.
  void Fill(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output);

 private:
  EdgeTable table_;
  ActiveEdgeScan activeEdges_;
  CrossingScan crossings_;
};

}  // namespace nivrafill

// Even-odd polygon fill: the rings' segments become edges, the edges are
// scanned row by row with an active edge list, and the crossings of each
// row, ordered by column, are painted in pairs. Where the edges are many
// and short, as on a detailed map, their crossings are marked in bit masks
// instead (CrossingScan), which paints the same pixels without ordering.
#pragma once

#include <vector>

#include "active_edges.h"
#include "crossing_scan.h"
#include "device_coords.h"
#include "edge_order.h"
#include "edges.h"
#include "ring_segments.h"
#include "run_output.h"

namespace nivrafill {

class ScanConverter {
 public:
  ScanConverter();
  // ring is the buffer the rings are converted into.
  void Fill(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output);

 private:
  // What the vertex rule needs to know of the ring being read.
  struct RingState {
    DeviceSegment FirstSegment;
    int LastDirection = 0;
    int FirstEdge = -1;
    int64_t SegmentsSeen = 0;
  };

  void AddEdge(const DeviceSegment& s, RingState& ring);
  void CloseRing(const RingState& ring);
  void ScanEdges(RunOutput& output);
  void ScanQuietRows(int32_t first, int32_t last, RunOutput& output);
  void PaintPairs(int32_t row, RunOutput& output);
  int32_t LastQuietRow(int32_t row, int32_t nextTop) const;

  std::vector<Edge> edgeTable_;
  std::vector<DeviceSegment> horizontals_;
  EdgesByTop edgesByTop_;
  ActiveEdges active_;
  CrossingScan crossings_;
  int32_t height_ = 0;
  int64_t edgeRows_ = 0;
};

}  // namespace nivrafill

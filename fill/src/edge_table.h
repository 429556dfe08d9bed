// A fill's rings read into edges by the vertex rule, with their horizontal
// segments apart: what both scans of a fill start from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "device_coords.h"
#include "edges.h"
#include "ring_segments.h"
#include "run_output.h"

namespace nivrafill {

class EdgeTable {
 public:
  EdgeTable();

  // Horizontal segments are painted as they are read, unless kept: a
  // horizontal run painted at once mostly misses the caches of a large
  // bitmap, and a scan that goes row by row can paint it in its row.
  // ring is the buffer the rings are converted into.
  void Read(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output,
            bool keepHorizontals);

  std::vector<Edge>& Edges() { return edges_; }
  std::span<const DeviceSegment> Horizontals() const { return horizontals_; }
  // The rows of all edges together.
  int64_t EdgeRows() const { return edgeRows_; }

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

  std::vector<Edge> edges_;
  std::vector<DeviceSegment> horizontals_;
  int32_t height_ = 0;
  int64_t edgeRows_ = 0;
};

}  // namespace nivrafill

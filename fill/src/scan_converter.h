// Even-odd polygon fill: rings become edges, edges are scanned row by row
// with an active edge list, and every run goes to the current painter.
#pragma once

#include <vector>

#include "geometry.h"

namespace nivrafill {

class ScanConverter {
 public:
  ScanConverter();
  void Fill(const PolygonInput& poly);

  // Ring walk callbacks (see WalkRings).
  void BeginRing();
  void Segment(const DeviceSegment& s);
  void EndRing();

 private:
  struct RingState {
    DeviceSegment FirstSegment;
    int LastDirection = 0;
    int FirstEdge = -1;
    int64_t SegmentsSeen = 0;
  };

  void CloseRing();
  void ScanEdges();
  void ScanRow(int32_t row);
  bool StepRow(int32_t row);
  void SortActive();

  std::vector<Edge> edgeTable_;
  std::vector<Edge*> edgeOrder_;
  std::vector<Edge*> activeEdges_;
  int32_t finished_ = 0;
  RingState ring_;
  int32_t height_ = 0;
};

}  // namespace nivrafill

// Even-odd polygon fill: rings become edges, edges are scanned row by row
// with an active edge list, and every run goes to the current painter.
#pragma once

#include <vector>

#include "geometry.h"

namespace nivrafill {

class SpanOutput;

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

  // An edge on the current row: its x there and the pixel column it rounds to.
  struct ActiveEdge {
    double X;
    double Slope;
    int32_t Bottom;
    int32_t Column;
  };

  void CloseRing();
  const std::vector<Edge>& EdgesByTop();
  void ScanEdges();
  void StepActive(int32_t row);
  int32_t LastQuietRow(int32_t row, int32_t nextTop) const;
  void ScanQuietRows(int32_t first, int32_t last);
  static void SortByColumn(std::vector<ActiveEdge>::iterator first, std::vector<ActiveEdge>::iterator last);
  void JoinEntering(size_t stepped);
  void PaintPairs(int32_t row) const;

  std::vector<Edge> edgeTable_;
  std::vector<Edge> edgesByTop_;
  std::vector<int32_t> rowCounts_;
  std::vector<ActiveEdge> active_;
  std::vector<ActiveEdge> merged_;
  DeviceRing ring_;
  RingState ringState_;
  SpanOutput* output_ = nullptr;
  int32_t height_ = 0;
};

}  // namespace nivrafill

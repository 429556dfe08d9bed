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

  // The edge table is built ring by ring from the non-horizontal segments.
  void BeginRing();
  void AddEdge(const DeviceSegment& s);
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

  template <class Output>
  void FillInto(const PolygonInput& poly, Output& output);
  template <class Output>
  void ScanEdges(Output& output);
  template <class Output>
  void ScanQuietRows(int32_t first, int32_t last, Output& output);
  template <class Output>
  void PaintPairs(int32_t row, Output& output) const;

  void CloseRing();
  const std::vector<Edge>& EdgesByTop();
  void StepActive(int32_t row);
  int32_t LastQuietRow(int32_t row, int32_t nextTop) const;
  void SortByColumn();
  void JoinEntering(size_t stepped);

  std::vector<Edge> edgeTable_;
  std::vector<Edge> edgesByTop_;
  std::vector<int32_t> rowCounts_;
  std::vector<ActiveEdge> active_;
  std::vector<ActiveEdge> merged_;
  DeviceRing ring_;
  RingState ringState_;
  int32_t height_ = 0;
};

}  // namespace nivrafill

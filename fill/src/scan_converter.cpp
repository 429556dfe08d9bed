#include "scan_converter.h"

#include <algorithm>

#include "painters.h"

namespace nivrafill {

namespace {
ScanConverter scanConverter;
}

ScanConverter::ScanConverter() {
  // Room reserved at load; a load that cannot get it grows on first use.
  try {
    edgeTable_.reserve(10000);
    edgesByTop_.reserve(10000);
    active_.reserve(100);
  } catch (...) {
  }
}

void ScanConverter::Fill(const PolygonInput& poly) {
  edgeTable_.clear();
  active_.clear();
  const RasterTarget& target = Target();
  if (!target.HasPixels()) return;
  height_ = target.Height;
  SpanOutput output(*CurrentPainter());
  output_ = &output;
  WalkRings(poly, View(), ring_, *this, Paint().XorFill == 0);
  ScanEdges();
}

void ScanConverter::BeginRing() { ringState_ = RingState{}; }

void ScanConverter::EndRing() { CloseRing(); }

// The vertex rule: where the outline passes a vertex without turning back in
// y, the vertex's row belongs to the incoming edge only.
void ScanConverter::Segment(const DeviceSegment& s) {
  if (s.IsHorizontal()) {
    PaintHorizontal(s, height_, *output_);
    return;
  }
  if (!IsVisible(s, height_)) {
    ringState_.LastDirection = 0;
    ++ringState_.SegmentsSeen;
    return;
  }
  const int direction = s.Direction();
  const bool dropStartRow = ringState_.LastDirection != 0 && ringState_.LastDirection == direction;
  edgeTable_.push_back(ClipEdge(MakeEdge(s, dropStartRow), height_));
  if (ringState_.SegmentsSeen == 0) {
    ringState_.FirstEdge = static_cast<int>(edgeTable_.size() - 1);
    ringState_.FirstSegment = s;
  }
  ringState_.LastDirection = direction;
  ++ringState_.SegmentsSeen;
}

// The vertex between the ring's last and first segments.
void ScanConverter::CloseRing() {
  const DeviceSegment& first = ringState_.FirstSegment;
  if (ringState_.FirstEdge == -1 || first.IsHorizontal() || first.Direction() != ringState_.LastDirection) return;
  edgeTable_[ringState_.FirstEdge] = ClipEdge(MakeEdge(first, true), height_);
}

// The edge table ordered by first row. Edges crowd few rows in maps, so a
// counting sort over the rows is used when the rows are not many more than
// the edges. The order among edges of equal Top does not change what is
// painted.
const std::vector<Edge>& ScanConverter::EdgesByTop() {
  const auto [lowest, highest] = std::minmax_element(
      edgeTable_.begin(), edgeTable_.end(), [](const Edge& a, const Edge& b) { return a.Top < b.Top; });
  const int32_t firstRow = lowest->Top;
  const size_t rows = static_cast<size_t>(highest->Top - firstRow) + 1;
  if (rows > 4 * edgeTable_.size() + 64) {
    std::sort(edgeTable_.begin(), edgeTable_.end(), [](const Edge& a, const Edge& b) { return a.Top < b.Top; });
    return edgeTable_;
  }
  rowCounts_.assign(rows + 1, 0);
  for (const Edge& e : edgeTable_) ++rowCounts_[static_cast<size_t>(e.Top - firstRow) + 1];
  for (size_t r = 1; r <= rows; ++r) rowCounts_[r] += rowCounts_[r - 1];
  edgesByTop_.resize(edgeTable_.size());
  for (const Edge& e : edgeTable_) edgesByTop_[static_cast<size_t>(rowCounts_[static_cast<size_t>(e.Top - firstRow)]++)] = e;
  return edgesByTop_;
}

// Rows run from the smallest Top to the last row on which an edge is still
// active. On each row the edges already active advance, those starting there
// join, and the crossings, ordered by column, are painted in pairs.
void ScanConverter::ScanEdges() {
  if (edgeTable_.empty()) return;
  const std::vector<Edge>& edges = EdgesByTop();
  size_t next = 0;
  int32_t row = edges.front().Top;
  while (next < edges.size() || !active_.empty()) {
    if (active_.empty()) {
      row = edges[next].Top;
    } else {
      StepActive(row);
    }
    for (; next < edges.size() && edges[next].Top == row; ++next) {
      const Edge& e = edges[next];
      active_.push_back(ActiveEdge{e.X, e.Slope, e.Bottom, PixelColumn(e.X)});
    }
    SortActive();
    PaintPairs(row);
    ++row;
  }
}

// Moves the active edges down to the row and drops those that ended above it.
void ScanConverter::StepActive(int32_t row) {
  size_t kept = 0;
  for (ActiveEdge e : active_) {
    if (e.Bottom < row) continue;
    e.X = e.X + e.Slope;
    e.Column = PixelColumn(e.X);
    active_[kept++] = e;
  }
  active_.resize(kept);
}

// Insertion sort by column: from row to row the order rarely changes.
void ScanConverter::SortActive() {
  for (size_t i = 1; i < active_.size(); ++i) {
    if (active_[i - 1].Column <= active_[i].Column) continue;
    const ActiveEdge key = active_[i];
    size_t k = i;
    for (; k > 0 && key.Column < active_[k - 1].Column; --k) active_[k] = active_[k - 1];
    active_[k] = key;
  }
}

// With a single target row an odd crossing can be left unpaired.
void ScanConverter::PaintPairs(int32_t row) const {
  for (size_t i = 0; i + 1 < active_.size(); i += 2) output_->Span(active_[i].Column, active_[i + 1].Column, row);
}

}  // namespace nivrafill

extern "C" void NIVRAFILL_CALL Fill_FillPolygon(const WorldPoint* points, const int32_t* ringCounts,
                                                int32_t ringCount) {
  using namespace nivrafill;
  Guarded([&] { scanConverter.Fill(PolygonInput{points, ringCounts, ringCount}); });
}

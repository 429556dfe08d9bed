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
    edgeOrder_.reserve(10000);
    activeEdges_.reserve(100);
  } catch (...) {
  }
}

void ScanConverter::Fill(const PolygonInput& poly) {
  edgeTable_.clear();
  edgeOrder_.clear();
  activeEdges_.clear();
  const RasterTarget& target = Target();
  if (!target.HasPixels()) return;
  height_ = target.Height;
  WalkRings(poly, View(), *this);
  ScanEdges();
  activeEdges_.clear();
}

void ScanConverter::BeginRing() { ring_ = RingState{}; }

void ScanConverter::EndRing() { CloseRing(); }

// The vertex rule: where the outline passes a vertex without turning back in
// y, the vertex's row belongs to the incoming edge only.
void ScanConverter::Segment(const DeviceSegment& s) {
  if (s.IsHorizontal()) {
    if (IsVisible(s, height_)) {
      CurrentPainter()->PaintSpan(ClampToInt32(std::min(s.X0, s.X1)), ClampToInt32(std::max(s.X0, s.X1)),
                                  static_cast<int32_t>(s.Y0));
    }
    return;
  }
  if (!IsVisible(s, height_)) {
    ring_.LastDirection = 0;
    ++ring_.SegmentsSeen;
    return;
  }
  const int direction = s.Direction();
  const bool dropStartRow = ring_.LastDirection != 0 && ring_.LastDirection == direction;
  edgeTable_.push_back(ClipEdge(MakeEdge(s, dropStartRow), height_));
  if (ring_.SegmentsSeen == 0) {
    ring_.FirstEdge = static_cast<int>(edgeTable_.size() - 1);
    ring_.FirstSegment = s;
  }
  ring_.LastDirection = direction;
  ++ring_.SegmentsSeen;
}

// The vertex between the ring's last and first segments.
void ScanConverter::CloseRing() {
  const DeviceSegment& first = ring_.FirstSegment;
  if (ring_.FirstEdge == -1 || first.IsHorizontal() || first.Direction() != ring_.LastDirection) return;
  edgeTable_[ring_.FirstEdge] = ClipEdge(MakeEdge(first, true), height_);
}

// Edges enter the active list grouped by their first row; rows run from the
// smallest Top to the last row on which an edge is still active. The order
// among edges of equal Top does not change what is painted.
void ScanConverter::ScanEdges() {
  if (edgeTable_.empty()) return;
  for (Edge& e : edgeTable_) edgeOrder_.push_back(&e);
  std::sort(edgeOrder_.begin(), edgeOrder_.end(), [](const Edge* a, const Edge* b) { return a->Top < b->Top; });

  const size_t count = edgeOrder_.size();
  size_t j = 0;
  while (j < count) {
    const int32_t row = edgeOrder_[j]->Top;
    for (; j < count && edgeOrder_[j]->Top == row; ++j) activeEdges_.push_back(edgeOrder_[j]);
    if (j < count) {
      for (int32_t r = row; r < edgeOrder_[j]->Top; ++r) ScanRow(r);
    } else {
      for (int32_t r = row; !activeEdges_.empty(); ++r) ScanRow(r);
    }
  }
}

void ScanConverter::ScanRow(int32_t row) {
  if (activeEdges_.empty()) return;
  if (StepRow(row) || finished_ > 0) {
    SortActive();
    activeEdges_.resize(activeEdges_.size() - finished_);
  }
  // With a single target row an odd crossing can be left unpaired.
  SpanPainter& painter = *CurrentPainter();
  for (size_t i = 0; i + 1 < activeEdges_.size(); i += 2) {
    painter.PaintSpan(PixelColumn(activeEdges_[i]->X), PixelColumn(activeEdges_[i + 1]->X), row);
  }
}

// Advances every active edge to the row; true when the rounded x positions
// are not ascending.
bool ScanConverter::StepRow(int32_t row) {
  bool unordered = false;
  int32_t previous = -100000;
  finished_ = 0;
  for (Edge* e : activeEdges_) {
    e->X = static_cast<double>(row - e->Top) * e->Slope + e->X;
    e->Top = row;
    if (!unordered) {
      const int32_t rx = PixelColumn(e->X);
      unordered = rx < previous;
      previous = rx;
    }
    if (e->IsFinished()) ++finished_;
  }
  return unordered;
}

// Insertion sort: unfinished edges first, ascending and stable by X; the
// finished ones after them.
void ScanConverter::SortActive() {
  for (size_t i = 1; i < activeEdges_.size(); ++i) {
    Edge* key = activeEdges_[i];
    size_t k = i;
    while (k > 0) {
      const Edge* before = activeEdges_[k - 1];
      const bool moveLeft = before->IsFinished() || (!key->IsFinished() && key->X < before->X);
      if (!moveLeft) break;
      activeEdges_[k] = activeEdges_[k - 1];
      --k;
    }
    activeEdges_[k] = key;
  }
}

}  // namespace nivrafill

extern "C" void NIVRAFILL_CALL Fill_FillPolygon(const WorldPoint* points, const int32_t* ringCounts,
                                                int32_t ringCount) {
  using namespace nivrafill;
  Guarded([&] { scanConverter.Fill(PolygonInput{points, ringCounts, ringCount}); });
}

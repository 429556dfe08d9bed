#include "edge_table.h"

namespace nivrafill {

EdgeTable::EdgeTable() {
  // Room reserved at load; a load that cannot get it grows on first use.
  try {
    edges_.reserve(10000);
  } catch (...) {
  }
}

// The vertex rule: where the outline passes a vertex without turning back in
// y, the vertex's row belongs to the incoming edge only. Inline, before its
// one caller: a call per edge cost a tenth of a small map's fill.
inline void EdgeTable::AddEdge(const DeviceSegment& s, RingState& ring) {
  if (!IsVisible(s, height_)) {
    ring.LastDirection = 0;
    ++ring.SegmentsSeen;
    return;
  }
  const int direction = s.Direction();
  const bool dropStartRow = ring.LastDirection != 0 && ring.LastDirection == direction;
  edges_.push_back(ClipEdge(MakeEdge(s, dropStartRow), height_));
  edgeRows_ += int64_t{edges_.back().Bottom} - edges_.back().Top + 1;
  if (ring.SegmentsSeen == 0) {
    ring.FirstEdge = static_cast<int>(edges_.size() - 1);
    ring.FirstSegment = s;
  }
  ring.LastDirection = direction;
  ++ring.SegmentsSeen;
}

void EdgeTable::Read(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring,
                     RunOutput& output, bool keepHorizontals) {
  edges_.clear();
  horizontals_.clear();
  edgeRows_ = 0;
  const ScanPlan& plan = output.Plan();
  height_ = plan.Height;
  for (std::span<const DevicePoint> points : DeviceRings(poly, view, ring)) {
    RingState state;
    for (const DeviceSegment& s : RingSegments(points, plan.JoinsRows)) {
      if (!s.IsHorizontal()) {
        AddEdge(s, state);
      } else if (keepHorizontals) {
        if (IsVisible(s, height_)) horizontals_.push_back(s);
      } else {
        PaintHorizontal(s, plan.Width, height_, output);
      }
    }
    CloseRing(state);
  }
}

// The vertex between the ring's last and first segments.
void EdgeTable::CloseRing(const RingState& ring) {
  const DeviceSegment& first = ring.FirstSegment;
  if (ring.FirstEdge == -1 || first.IsHorizontal() || first.Direction() != ring.LastDirection) return;
  edges_[ring.FirstEdge] = ClipEdge(MakeEdge(first, true), height_);
}

}  // namespace nivrafill

#include "scan_converter.h"

#include <algorithm>
#include <limits>

#include "insertion_sort.h"
#include "painters.h"
#include "pixel_runs.h"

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

namespace {

// The ring walk's sink: horizontal segments are painted at once, the others
// go to the edge table.
template <class Output>
struct FillSink {
  ScanConverter& Converter;
  Output& Runs;
  int32_t Height;

  void BeginRing() { Converter.BeginRing(); }
  void EndRing() { Converter.EndRing(); }
  void Segment(const DeviceSegment& s) {
    if (s.IsHorizontal()) {
      PaintHorizontal(s, Height, Runs);
    } else {
      Converter.AddEdge(s);
    }
  }
};

}  // namespace

void ScanConverter::Fill(const PolygonInput& poly) {
  edgeTable_.clear();
  active_.clear();
  const RasterTarget& target = Target();
  if (!target.HasPixels()) return;
  height_ = target.Height;
  WithRunOutput([&](auto& output) { FillInto(poly, output); });
}

template <class Output>
void ScanConverter::FillInto(const PolygonInput& poly, Output& output) {
  FillSink<Output> sink{*this, output, height_};
  WalkRings(poly, View(), ring_, sink, Paint().XorFill == 0);
  ScanEdges(output);
}

void ScanConverter::BeginRing() { ringState_ = RingState{}; }

void ScanConverter::EndRing() { CloseRing(); }

// The vertex rule: where the outline passes a vertex without turning back in
// y, the vertex's row belongs to the incoming edge only.
void ScanConverter::AddEdge(const DeviceSegment& s) {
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
  const auto byTop = [](const Edge& a, const Edge& b) { return a.Top < b.Top; };
  if (edgeTable_.size() <= 16) {
    // A few edges (a small shape): sorting in place costs least.
    InsertionSort(edgeTable_.begin(), edgeTable_.end(), byTop);
    return edgeTable_;
  }
  const auto [lowest, highest] = std::minmax_element(edgeTable_.begin(), edgeTable_.end(), byTop);
  const int32_t firstRow = lowest->Top;
  const size_t rows = static_cast<size_t>(highest->Top - firstRow) + 1;
  if (rows > 4 * edgeTable_.size() + 64) {
    std::sort(edgeTable_.begin(), edgeTable_.end(), byTop);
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
template <class Output>
void ScanConverter::ScanEdges(Output& output) {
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
    if (next < edges.size() && edges[next].Top == row) {
      const size_t stepped = active_.size();
      for (; next < edges.size() && edges[next].Top == row; ++next) {
        const Edge& e = edges[next];
        active_.push_back(ActiveEdge{e.X, e.Slope, e.Bottom, PixelColumn(e.X)});
      }
      JoinEntering(stepped);
    }
    PaintPairs(row, output);
    const int32_t quietUntil = LastQuietRow(row, next < edges.size() ? edges[next].Top : height_);
    if (quietUntil > row) {
      ScanQuietRows(row + 1, quietUntil, output);
      row = quietUntil;
    }
    ++row;
  }
}

// The last row up to which no edge ends or starts after this one.
int32_t ScanConverter::LastQuietRow(int32_t row, int32_t nextTop) const {
  if (active_.empty() || nextTop <= row + 1) return row;
  int32_t last = nextTop - 1;
  for (const ActiveEdge& e : active_) last = std::min(last, e.Bottom);
  return std::max(last, row);
}

// Rows on which the same edges stay active. A pair of edges, the common case
// of a convex part of an outline, is stepped without the list.
template <class Output>
void ScanConverter::ScanQuietRows(int32_t first, int32_t last, Output& output) {
  if (active_.size() == 2) {
    // Locals, which the pixel stores cannot alias: they stay in registers.
    ActiveEdge a = active_[0];
    ActiveEdge b = active_[1];
    for (int32_t row = first; row <= last; ++row) {
      a.X = a.X + a.Slope;
      b.X = b.X + b.Slope;
      a.Column = PixelColumn(a.X);
      b.Column = PixelColumn(b.X);
      output.Span(std::min(a.Column, b.Column), std::max(a.Column, b.Column), row);
    }
    if (b.Column < a.Column) std::swap(a, b);
    active_[0] = a;
    active_[1] = b;
    return;
  }
  for (int32_t row = first; row <= last; ++row) {
    StepActive(row);
    PaintPairs(row, output);
  }
}

// Moves the active edges down to the row and drops those that ended above
// it; sorts them again only where two have crossed.
void ScanConverter::StepActive(int32_t row) {
  ActiveEdge* edges = active_.data();
  const size_t count = active_.size();
  size_t kept = 0;
  int32_t previousColumn = std::numeric_limits<int32_t>::min();
  bool ordered = true;
  for (size_t i = 0; i < count; ++i) {
    ActiveEdge e = edges[i];
    if (e.Bottom < row) continue;
    e.X = e.X + e.Slope;
    e.Column = PixelColumn(e.X);
    ordered &= previousColumn <= e.Column;
    previousColumn = e.Column;
    edges[kept++] = e;
  }
  active_.resize(kept);
  if (!ordered) SortByColumn();
}

void ScanConverter::SortByColumn() {
  InsertionSort(active_.begin(), active_.end(),
                [](const ActiveEdge& a, const ActiveEdge& b) { return a.Column < b.Column; });
}

// Puts the edges that joined on this row, behind the sorted ones, in their
// places. Many at once (a dense outline's first rows) are sorted by
// themselves and merged, so that the cost stays linear in the list.
void ScanConverter::JoinEntering(size_t stepped) {
  const auto byColumn = [](const ActiveEdge& a, const ActiveEdge& b) { return a.Column < b.Column; };
  const auto middle = active_.begin() + static_cast<std::ptrdiff_t>(stepped);
  if (active_.end() - middle <= 8) {
    SortByColumn();
    return;
  }
  std::sort(middle, active_.end(), byColumn);
  if (stepped == 0 || (middle - 1)->Column <= middle->Column) return;
  merged_.resize(active_.size());
  std::merge(active_.begin(), middle, middle, active_.end(), merged_.begin(), byColumn);
  active_.swap(merged_);
}

// With a single target row an odd crossing can be left unpaired.
template <class Output>
void ScanConverter::PaintPairs(int32_t row, Output& output) const {
  for (size_t i = 0; i + 1 < active_.size(); i += 2) output.Span(active_[i].Column, active_[i + 1].Column, row);
}

}  // namespace nivrafill

extern "C" void NIVRAFILL_CALL Fill_FillPolygon(const WorldPoint* points, const int32_t* ringCounts,
                                                int32_t ringCount) {
  using namespace nivrafill;
  Guarded([&] { scanConverter.Fill(PolygonInput{points, ringCounts, ringCount}); });
}

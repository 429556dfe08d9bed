// The solid painter's path for a ring whose every vertex lies in the target,
// where most outlines are: each segment is painted straight into the bitmap
// with 32-bit columns and rows, by SolidRuns, RunOutput or, on processors
// with byte masks, MaskedRuns (stroker_avx512.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device_coords.h"
#include "edges.h"
#include "ring_segments.h"
#include "solid_runs.h"

namespace nivrafill {

// The rows below a segment's top one, both ends within the target. Each row
// gets the run from the column of the row above to its own, so a shallow
// line stays connected. Stepping by a slope of one sign keeps x, and so the
// columns, moving one way: which end of each run is the previous row's
// column is known before the loop.
template <bool kRightwards, class Runs>
void PaintRowsBelow(Runs& runs, int32_t topX, int32_t top, int32_t bottom, double slope) {
  double x = static_cast<double>(topX);
  int32_t previous = topX;
  for (int32_t r = top + 1; r <= bottom; ++r) {
    x += slope;
    const int32_t column = FloorOfSmall<int32_t>(x + 0.5);
    if constexpr (kRightwards) {
      runs.SpanInside(previous, column, r);
    } else {
      runs.SpanInside(column, previous, r);
    }
    previous = column;
  }
}

// A segment that is not horizontal, both ends within the target: then so is
// every run between them, as the columns of the rows between lie between
// the ends' columns. A segment and its reverse paint alike.
template <class Runs>
void PaintSteepInside(Runs& runs, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const bool down = y0 < y1;
  const int32_t topX = down ? x0 : x1;
  const int32_t bottomX = down ? x1 : x0;
  const int32_t top = down ? y0 : y1;
  const int32_t bottom = down ? y1 : y0;
  runs.SpanInside(topX, topX, top);
  const int32_t rows = bottom - top;
  if (rows == 1) {
    runs.SpanInside(std::min(topX, bottomX), std::max(topX, bottomX), bottom);
    return;
  }
  // NOTE: the same doubles as MakeEdge and the loop of the stroker's
  // clipped segments; columns stay near the ends' columns, so no range check
  // is needed.
  const double slope = static_cast<double>(bottomX - topX) / static_cast<double>(rows);
  if (bottomX >= topX) {
    PaintRowsBelow<true>(runs, topX, top, bottom, slope);
  } else {
    PaintRowsBelow<false>(runs, topX, top, bottom, slope);
  }
}

template <class Runs>
class InsideRing {
 public:
  InsideRing(const Runs& runs, int32_t height) : runs_(runs), inner_(InnerRowsOf(height)) {}

  // joinRows: the vertices on one row as one run (VerticesOnRow).
  void Stroke(std::span<const DevicePoint> ring, bool joinRows) const {
    if (joinRows) {
      PaintRing<true>(ring);
    } else {
      PaintRing<false>(ring);
    }
  }

  void PaintSegment(const DevicePoint& a, const DevicePoint& b) const {
    if (a.Y == b.Y) {
      PaintRow(std::min(X(a), X(b)), std::max(X(a), X(b)), Y(a));
    } else {
      PaintSteepInside(runs_, X(a), Y(a), X(b), Y(b));
    }
  }

  const Runs& RunsOf() const { return runs_; }
  const InnerRows& Rows() const { return inner_; }

 private:
  template <bool kJoinRows>
  void PaintRing(std::span<const DevicePoint> ring) const {
    const DevicePoint* p = ring.data();
    const size_t last = ring.size() - 1;
    size_t i = 0;
    while (i < last) {
      if (p[i + 1].Y != p[i].Y) {
        PaintSegment(p[i], p[i + 1]);
        ++i;
      } else if constexpr (kJoinRows) {
        i = PaintRowOfVertices(ring, i);
      } else {
        PaintSegment(p[i], p[i + 1]);
        ++i;
      }
    }
    PaintSegment(p[last], p[0]);
  }

  static int32_t X(const DevicePoint& p) { return static_cast<int32_t>(p.X); }
  static int32_t Y(const DevicePoint& p) { return static_cast<int32_t>(p.Y); }

  void PaintRow(int32_t x1, int32_t x2, int32_t y) const {
    if (inner_.Has(y)) runs_.SpanInside(x1, x2, y);
  }

  // The vertices from `first` on that lie on its row, as one run; returns
  // the last of them.
  size_t PaintRowOfVertices(std::span<const DevicePoint> ring, size_t first) const {
    const VerticesOnRow onRow = VerticesOnRowFrom(ring, first);
    PaintRow(static_cast<int32_t>(onRow.Left), static_cast<int32_t>(onRow.Right), Y(ring[first]));
    return onRow.Last;
  }

  const Runs runs_;
  const InnerRows inner_;
};

// The ring by SolidRuns, on every processor (ProcessorPaths::StrokeInside).
void StrokeInsidePortable(std::span<DevicePoint> ring, const SolidRuns& runs, int32_t height, bool joinRows);

}  // namespace nivrafill

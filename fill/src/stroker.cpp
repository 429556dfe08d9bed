#include "stroker.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "edges.h"
#include "masked_runs.h"
#include "short_steps.h"

namespace nivrafill {

namespace {

// The rows below a segment's top one, both ends within the target. Each row
// gets the run from the column of the row above to its own, so a shallow
// line stays connected. Stepping by a slope of one sign keeps x, and so the
// columns, moving one way: which end of each run is the previous row's
// column is known before the loop. Runs is RunOutput, SolidRuns or
// MaskedRuns.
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
  // NOTE: the same doubles as MakeEdge and the loop of PaintClipped; columns
  // stay near the ends' columns, so no range check is needed.
  const double slope = static_cast<double>(bottomX - topX) / static_cast<double>(rows);
  if (bottomX >= topX) {
    PaintRowsBelow<true>(runs, topX, top, bottom, slope);
  } else {
    PaintRowsBelow<false>(runs, topX, top, bottom, slope);
  }
}

// A visible segment with an end outside the target: its edge limited to the
// target's rows, its runs clipped by the output.
void PaintClipped(const DeviceSegment& s, int32_t height, RunOutput& output) {
  const Edge e = ClipEdge(MakeEdge(s, false), height);
  double x = e.X;
  int32_t previous = PixelColumn(x);
  for (int32_t r = e.Top; r <= e.Bottom; ++r) {
    const int32_t column = PixelColumn(x);
    output.Span(std::min(previous, column), std::max(previous, column), r);
    previous = column;
    x += e.Slope;
  }
}

bool IsInside(DeviceCoord x, DeviceCoord y, int32_t width, int32_t height) {
  return static_cast<uint64_t>(x) < static_cast<uint64_t>(width) &&
         static_cast<uint64_t>(y) < static_cast<uint64_t>(height);
}

void PaintSegment(const DeviceSegment& s, int32_t width, int32_t height, RunOutput& output) {
  if (s.IsHorizontal()) {
    PaintHorizontal(s, height, output);
  } else if (IsInside(s.X0, s.Y0, width, height) && IsInside(s.X1, s.Y1, width, height)) {
    PaintSteepInside(output, static_cast<int32_t>(s.X0), static_cast<int32_t>(s.Y0), static_cast<int32_t>(s.X1),
                     static_cast<int32_t>(s.Y1));
  } else if (IsVisible(s, height)) {
    PaintClipped(s, height, output);
  }
}

void StrokeRing(std::span<const DevicePoint> ring, RunOutput& output) {
  for (const DeviceSegment& s : RingSegments(ring, output.JoinsRows())) {
    PaintSegment(s, output.Width(), output.Height(), output);
  }
}

bool IsInside(std::span<const DevicePoint> ring, int32_t width, int32_t height) {
  return std::all_of(ring.begin(), ring.end(), [=](const DevicePoint& p) { return IsInside(p.X, p.Y, width, height); });
}

// The solid painter's path for a ring whose every vertex lies in the target,
// where most outlines are: each segment is painted straight into the bitmap
// with 32-bit columns and rows. Runs are SolidRuns or MaskedRuns.
template <class Runs>
class InsideRing {
 public:
  InsideRing(const Runs& runs, int32_t height) : runs_(runs), lastRow_(height - 1) {}

  // Unless pixels are mixed by xor, the vertices that follow each other on
  // a row are painted as one run: the same pixels as each segment by itself.
  template <bool kJoinRows>
  void Stroke(std::span<const DevicePoint> ring) const {
#if defined(NIVRAFILL_HAS_MASKED_RUNS)
    if constexpr (std::is_same_v<Runs, MaskedRuns<false>>) {
      if (StrokeShortSteps(ring)) return;
    }
#endif
    const DevicePoint* p = ring.data();
    const size_t last = ring.size() - 1;
    size_t i = 0;
    while (i < last) {
      if (p[i + 1].Y != p[i].Y) {
        PaintSegment(p[i], p[i + 1]);
        ++i;
      } else if constexpr (kJoinRows) {
        i = PaintRowOfVertices(p, i, last);
      } else {
        PaintSegment(p[i], p[i + 1]);
        ++i;
      }
    }
    PaintSegment(p[last], p[0]);
  }

 private:
  static int32_t X(const DevicePoint& p) { return static_cast<int32_t>(p.X); }
  static int32_t Y(const DevicePoint& p) { return static_cast<int32_t>(p.Y); }

  // Horizontal runs on the first and the last row are not painted.
  void PaintRow(int32_t x1, int32_t x2, int32_t y) const {
    if (y > 0 && y < lastRow_) runs_.SpanInside(x1, x2, y);
  }

  // The vertices from `first` on that lie on its row, as one run; returns
  // the last of them.
  size_t PaintRowOfVertices(const DevicePoint* p, size_t first, size_t last) const {
    const DeviceCoord row = p[first].Y;
    int32_t left = X(p[first]);
    int32_t right = left;
    size_t i = first + 1;
    for (; i <= last && p[i].Y == row; ++i) {
      left = std::min(left, X(p[i]));
      right = std::max(right, X(p[i]));
    }
    PaintRow(left, right, static_cast<int32_t>(row));
    return i - 1;
  }

  void PaintSegment(const DevicePoint& a, const DevicePoint& b) const {
    if (a.Y == b.Y) {
      PaintRow(std::min(X(a), X(b)), std::max(X(a), X(b)), Y(a));
    } else {
      PaintSteepInside(runs_, X(a), Y(a), X(b), Y(b));
    }
  }

#if defined(NIVRAFILL_HAS_MASKED_RUNS)
  // A ring of short steps, eight segments at a time, the others among them
  // one by one: the same pixels in another order, so not where pixels are
  // mixed by xor. False, with nothing painted, for a ring of fewer segments
  // or whose first ones are mostly longer steps, as on coarse maps.
  NIVRAFILL_SHORT_STEPS_TARGET bool StrokeShortSteps(std::span<const DevicePoint> ring) const {
    constexpr size_t kBlock = ShortSteps::kSegments;
    const size_t segments = ring.size() - 1;  // and the closing one
    if (segments < kBlock) return false;
    const DevicePoint* p = ring.data();
    const int32_t stride = runs_.Bitmap().Stride;
    ShortSteps s = ShortStepsOf(p, lastRow_, stride);
    if (std::popcount(static_cast<unsigned>(s.Others)) > static_cast<int>(kBlock / 2)) return false;
    size_t i = 0;
    while (true) {
      runs_.Runs(s.Offsets, s.Masks);
      for (unsigned others = s.Others; others != 0; others &= others - 1) {
        const size_t k = i + static_cast<size_t>(std::countr_zero(others));
        PaintSegment(p[k], p[k + 1]);
      }
      i += kBlock;
      // Each block reads the point after its last segment.
      if (i + kBlock > segments) break;
      s = ShortStepsOf(p + i, lastRow_, stride);
    }
    for (; i < segments; ++i) PaintSegment(p[i], p[i + 1]);
    PaintSegment(p[segments], p[0]);
    return true;
  }
#endif

  const Runs runs_;
  const int32_t lastRow_;
};

template <class Runs>
void StrokeInside(std::span<const DevicePoint> ring, const Runs& runs, int32_t height, bool joinRows) {
  const InsideRing<Runs> inside(runs, height);
  if (joinRows) {
    inside.template Stroke<true>(ring);
  } else {
    inside.template Stroke<false>(ring);
  }
}

#if defined(NIVRAFILL_HAS_MASKED_RUNS)
// NOTE: flatten inlines the whole ring's loop here, where MaskedRuns may be
// inlined; its copies elsewhere stay compiled for every processor.
__attribute__((target("avx512f,avx512bw,avx512vl"), flatten)) void StrokeInsideMasked(std::span<DevicePoint> ring,
                                                                                      const SolidRuns& runs,
                                                                                      int32_t height, bool joinRows) {
  if (runs.Xor()) {
    StrokeInside(ring, MaskedRuns<true>(runs), height, joinRows);
  } else {
    if (CrowdsIntoPixels(ring)) ring = ring.first(DropRepeatedPoints(ring));
    StrokeInside(ring, MaskedRuns<false>(runs), height, joinRows);
  }
}
#endif

void StrokeInside(std::span<DevicePoint> ring, const SolidRuns& runs, int32_t height, bool joinRows) {
#if defined(NIVRAFILL_HAS_MASKED_RUNS)
  if (kHasAvx512BwVl) {
    StrokeInsideMasked(ring, runs, height, joinRows);
    return;
  }
#endif
  StrokeInside<SolidRuns>(ring, runs, height, joinRows);
}

}  // namespace

void Stroke(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output) {
  const SolidRuns* solid = output.SolidPainter();
  for (std::span<DevicePoint> points : DeviceRings(poly, view, ring)) {
    if (solid != nullptr && IsInside(points, output.Width(), output.Height())) {
      StrokeInside(points, *solid, output.Height(), output.JoinsRows());
    } else {
      StrokeRing(points, output);
    }
  }
}

}  // namespace nivrafill

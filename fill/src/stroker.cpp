#include "stroker.h"

#include <algorithm>
#include <limits>

#include "edges.h"

namespace nivrafill {

namespace {

// A visible segment between neighbouring rows lies wholly in the target's
// rows, and its slope is its column difference: with columns in the int32
// range no arithmetic in doubles is needed to find its two runs.
bool IsOneRowStep(const DeviceSegment& s) {
  constexpr DeviceCoord lo = std::numeric_limits<int32_t>::min();
  constexpr DeviceCoord hi = std::numeric_limits<int32_t>::max();
  return (s.Y1 - s.Y0 == 1 || s.Y0 - s.Y1 == 1) && s.X0 >= lo && s.X0 <= hi && s.X1 >= lo && s.X1 <= hi;
}

// Gives a run to the output, unclipped where the segment lies within the
// target.
template <bool kInside>
void Emit(RunOutput& output, int32_t x1, int32_t x2, int32_t y) {
  if constexpr (kInside) {
    output.SpanInside(x1, x2, y);
  } else {
    output.Span(x1, x2, y);
  }
}

template <bool kInside>
void PaintOneRowStep(const DeviceSegment& s, RunOutput& output) {
  const bool down = s.Y0 < s.Y1;
  const auto topX = static_cast<int32_t>(down ? s.X0 : s.X1);
  const auto bottomX = static_cast<int32_t>(down ? s.X1 : s.X0);
  const auto top = static_cast<int32_t>(std::min(s.Y0, s.Y1));
  Emit<kInside>(output, topX, topX, top);
  Emit<kInside>(output, std::min(topX, bottomX), std::max(topX, bottomX), top + 1);
}

// Each row gets the run from the column of the row above to its own, so a
// shallow line stays connected; a segment and its reverse paint alike.
template <bool kInside>
void PaintRows(const DeviceSegment& s, int32_t height, RunOutput& output) {
  if (IsOneRowStep(s)) {
    PaintOneRowStep<kInside>(s, output);
    return;
  }
  const Edge e = ClipEdge(MakeEdge(s, false), height);
  double x = e.X;
  int32_t previous = PixelColumn(x);
  for (int32_t r = e.Top; r <= e.Bottom; ++r) {
    const int32_t column = PixelColumn(x);
    Emit<kInside>(output, std::min(previous, column), std::max(previous, column), r);
    previous = column;
    x += e.Slope;
  }
}

// Both ends within the target: then so is every run between them, as the
// columns of the rows between lie between the ends' columns.
bool IsInside(const DeviceSegment& s, int32_t width, int32_t height) {
  return std::min(s.X0, s.X1) >= 0 && std::max(s.X0, s.X1) < width && std::min(s.Y0, s.Y1) >= 0 &&
         std::max(s.Y0, s.Y1) < height;
}

void PaintSegment(const DeviceSegment& s, int32_t width, int32_t height, RunOutput& output) {
  if (s.IsHorizontal()) {
    PaintHorizontal(s, height, output);
    return;
  }
  if (!IsVisible(s, height)) return;
  if (IsInside(s, width, height)) {
    PaintRows<true>(s, height, output);
  } else {
    PaintRows<false>(s, height, output);
  }
}

}  // namespace

void Stroke(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output) {
  for (std::span<const DevicePoint> points : DeviceRings(poly, view, ring)) {
    for (const DeviceSegment& s : RingSegments(points, output.JoinsRows())) {
      PaintSegment(s, output.Width(), output.Height(), output);
    }
  }
}

}  // namespace nivrafill

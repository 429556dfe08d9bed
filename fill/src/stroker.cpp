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

void PaintOneRowStep(const DeviceSegment& s, RunOutput& output) {
  const bool down = s.Y0 < s.Y1;
  const auto topX = static_cast<int32_t>(down ? s.X0 : s.X1);
  const auto bottomX = static_cast<int32_t>(down ? s.X1 : s.X0);
  const auto top = static_cast<int32_t>(std::min(s.Y0, s.Y1));
  output.Span(topX, topX, top);
  output.Span(std::min(topX, bottomX), std::max(topX, bottomX), top + 1);
}

// Each row gets the run from the column of the row above to its own, so a
// shallow line stays connected; a segment and its reverse paint alike.
void PaintSegment(const DeviceSegment& s, int32_t height, RunOutput& output) {
  if (s.IsHorizontal()) {
    PaintHorizontal(s, height, output);
    return;
  }
  if (!IsVisible(s, height)) return;
  if (IsOneRowStep(s)) {
    PaintOneRowStep(s, output);
    return;
  }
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

}  // namespace

void Stroke(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output) {
  for (std::span<const DevicePoint> points : DeviceRings(poly, view, ring)) {
    for (const DeviceSegment& s : RingSegments(points, output.JoinsRows())) PaintSegment(s, output.Height(), output);
  }
}

}  // namespace nivrafill

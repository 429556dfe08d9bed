/*
 * Strokes polygon rings, choosing a route for each ring and then, where needed, for each segment.
 * A ring wholly inside a target with solid runs goes to the routine held in the processor table.
 * Other rings are split into segments that paint through the run output, and segments neither
 * horizontal nor inside must first pass the visibility test.
 */
#include "stroker.h"

#include <algorithm>

#include "edges.h"
#include "inside_ring.h"
#include "processor.h"

namespace nivrafill {

namespace {

// A visible segment with an end outside the target: its edge limited to the
// target's rows, its runs clipped by the output.
void PaintClipped(const DeviceSegment& s, int32_t height, RunOutput& output) {
  const Edge e = ClipEdge(MakeEdge(s, false), height);
  double x = e.X;
  // Starting at the first column makes the first run one pixel; later runs reach back to the
  // previous column, leaving no gaps. Columns 3, 5, 8 give runs 3-3, 3-5, 5-8.
  int32_t previous = PixelColumn(x);
  for (int32_t r = e.Top; r <= e.Bottom; ++r) {
    const int32_t column = PixelColumn(x);
    output.Span(std::min(previous, column), std::max(previous, column), r);
    previous = column;
    x += e.Slope;
  }
}

bool IsInside(DeviceCoord x, DeviceCoord y, int32_t width, int32_t height) {
  // A negative coordinate wraps to a huge unsigned value, so one comparison checks both bounds: -1
  // fails for width 100.
  return static_cast<uint64_t>(x) < static_cast<uint64_t>(width) &&
         static_cast<uint64_t>(y) < static_cast<uint64_t>(height);
}

void PaintSegment(const DeviceSegment& s, int32_t width, int32_t height, RunOutput& output) {
  if (s.IsHorizontal()) {
    PaintHorizontal(s, width, height, output);
  } else if (IsInside(s.X0, s.Y0, width, height) && IsInside(s.X1, s.Y1, width, height)) {
    // Both ends lie within 32-bit dimensions, so narrowing loses nothing.
    PaintSteepInside(output, static_cast<int32_t>(s.X0), static_cast<int32_t>(s.Y0), static_cast<int32_t>(s.X1),
                     static_cast<int32_t>(s.Y1));
  } else if (IsVisible(s, height)) {
    PaintClipped(s, height, output);
  }
}

void StrokeRing(std::span<const DevicePoint> ring, const ScanPlan& plan, RunOutput& output) {
  for (const DeviceSegment& s : RingSegments(ring, plan.JoinsRows)) PaintSegment(s, plan.Width, plan.Height, output);
}

bool IsInside(std::span<const DevicePoint> ring, int32_t width, int32_t height) {
  return std::all_of(ring.begin(), ring.end(), [=](const DevicePoint& p) { return IsInside(p.X, p.Y, width, height); });
}

}  // namespace

void StrokeInsidePortable(std::span<DevicePoint> ring, const SolidRuns& runs, int32_t height, bool joinRows) {
  InsideRing<SolidRuns>(runs, height).Stroke(ring, joinRows);
}

void Stroke(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output) {
  const ScanPlan& plan = output.Plan();
  for (std::span<DevicePoint> points : DeviceRings(poly, view, ring)) {
    // One outside point sends the whole ring to the slower route.
    if (plan.Solid != nullptr && IsInside(points, plan.Width, plan.Height)) {
      kProcessorPaths.StrokeInside(points, *plan.Solid, plan.Height, plan.JoinsRows);
    } else {
      StrokeRing(points, plan, output);
    }
  }
}

}  // namespace nivrafill

// Outlines: every segment of every ring drawn by itself, one run per row,
// through the current painter (the ring walk gives a run of vertices on one
// row as one segment unless xor counts every segment).
#include <algorithm>
#include <limits>

#include "geometry.h"
#include "painters.h"
#include "pixel_runs.h"

namespace nivrafill {

namespace {

// Output is SolidRuns or SpanOutput: anything with Span(x1, x2, y).
template <class Output>
class Stroker {
 public:
  Stroker(Output& output, int32_t height) : output_(output), height_(height) {}

  void BeginRing() {}
  void EndRing() {}

  // Each row gets the run from the column of the row above to its own, so a
  // shallow line stays connected; a segment and its reverse paint alike.
  void Segment(const DeviceSegment& s) {
    if (s.IsHorizontal()) {
      PaintHorizontal(s, height_, output_);
      return;
    }
    if (!IsVisible(s, height_)) return;
    if (IsOneRowStep(s)) {
      PaintOneRowStep(s);
      return;
    }
    const Edge e = ClipEdge(MakeEdge(s, false), height_);
    double x = e.X;
    int32_t previous = PixelColumn(x);
    for (int32_t r = e.Top; r <= e.Bottom; ++r) {
      const int32_t column = PixelColumn(x);
      output_.Span(std::min(previous, column), std::max(previous, column), r);
      previous = column;
      x += e.Slope;
    }
  }

 private:
  // A visible segment between neighbouring rows lies wholly in the target's
  // rows, and its slope is its column difference: with columns in the int32
  // range no arithmetic in doubles is needed to find its two runs.
  static bool IsOneRowStep(const DeviceSegment& s) {
    constexpr DeviceCoord lo = std::numeric_limits<int32_t>::min();
    constexpr DeviceCoord hi = std::numeric_limits<int32_t>::max();
    return (s.Y1 - s.Y0 == 1 || s.Y0 - s.Y1 == 1) && s.X0 >= lo && s.X0 <= hi && s.X1 >= lo && s.X1 <= hi;
  }

  void PaintOneRowStep(const DeviceSegment& s) {
    const bool down = s.Y0 < s.Y1;
    const auto topX = static_cast<int32_t>(down ? s.X0 : s.X1);
    const auto bottomX = static_cast<int32_t>(down ? s.X1 : s.X0);
    const auto top = static_cast<int32_t>(std::min(s.Y0, s.Y1));
    output_.Span(topX, topX, top);
    output_.Span(std::min(topX, bottomX), std::max(topX, bottomX), top + 1);
  }

  Output& output_;
  int32_t height_;
};

DeviceRing strokeRing;

template <class Output>
void StrokeInto(const PolygonInput& poly, Output& output) {
  Stroker<Output> stroker(output, Target().Height);
  WalkRings(poly, View(), strokeRing, stroker, Paint().XorFill == 0);
}

void Stroke(const PolygonInput& poly) {
  if (!Target().HasPixels()) return;
  WithRunOutput([&](auto& output) { StrokeInto(poly, output); });
}

}  // namespace

}  // namespace nivrafill

using namespace nivrafill;

extern "C" {

void NIVRAFILL_CALL Fill_Stroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  Guarded([&] { Stroke(PolygonInput{points, ringCounts, ringCount}); });
}

void NIVRAFILL_CALL Fill_ThickStroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  CurrentPainter() = &Thick();
  Guarded([&] { Stroke(PolygonInput{points, ringCounts, ringCount}); });
}

}  // extern "C"

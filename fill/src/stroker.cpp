// Outlines: every segment of every ring drawn by itself, one run per row,
// through the current painter.
#include <algorithm>

#include "geometry.h"
#include "painters.h"

namespace nivrafill {

namespace {

class Stroker {
 public:
  Stroker(SpanOutput& output, int32_t height) : output_(output), height_(height) {}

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
  SpanOutput& output_;
  int32_t height_;
};

DeviceRing strokeRing;

void Stroke(const PolygonInput& poly) {
  if (!Target().HasPixels()) return;
  SpanOutput output(*CurrentPainter());
  Stroker stroker(output, Target().Height);
  WalkRings(poly, View(), strokeRing, stroker, Paint().XorFill == 0);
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

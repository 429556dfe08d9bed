// Outlines: every segment of every ring drawn by itself, one run per row,
// through the current painter.
#include <algorithm>

#include "geometry.h"
#include "painters.h"

namespace nivrafill {

namespace {

class Stroker {
 public:
  explicit Stroker(int32_t height) : height_(height) {}

  void BeginRing() {}
  void EndRing() {}

  // Each row gets the run from the column of the row above to its own, so a
  // shallow line stays connected; a segment and its reverse paint alike.
  void Segment(const DeviceSegment& s) {
    if (!IsVisible(s, height_)) return;
    SpanPainter& painter = *CurrentPainter();
    if (s.IsHorizontal()) {
      painter.PaintSpan(ClampToInt32(std::min(s.X0, s.X1)), ClampToInt32(std::max(s.X0, s.X1)),
                        static_cast<int32_t>(s.Y0));
      return;
    }
    Edge e = ClipEdge(MakeEdge(s, false), height_);
    int32_t previous = PixelColumn(e.X);
    for (int32_t r = e.Top; r <= e.Bottom; ++r) {
      e.X = static_cast<double>(r - e.Top) * e.Slope + e.X;
      e.Top = r;
      const int32_t column = PixelColumn(e.X);
      painter.PaintSpan(std::min(previous, column), std::max(previous, column), r);
      previous = column;
    }
  }

 private:
  int32_t height_;
};

void Stroke(const PolygonInput& poly) {
  if (!Target().HasPixels()) return;
  Stroker stroker(Target().Height);
  WalkRings(poly, View(), stroker);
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

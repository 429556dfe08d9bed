// NIVRAFILL through its C interface, exactly as an application calls it.
#include "point_tester.h"
#include "raster_peer.h"

#include <array>

namespace nivra::bench {
namespace {

constexpr int32_t kSolid = -1;  // never registered: selects the solid painter
constexpr int32_t kHatch = 1;

// Blue goes into the high byte and red into the low one: blue 0x20, green 0x40, red 0xa0 give
// 0x2040a0. The bytes widen to int before the shift, so no bits are lost.
constexpr int32_t Colour(uint8_t blue, uint8_t green, uint8_t red) { return blue << 16 | green << 8 | red; }

// Once per process: the registry keeps every registration for good.
void RegisterHatchOnce() {
  // The initialiser of a local static runs on the first call alone, so later loads pass straight
  // through.
  static const bool registered = [] {
    std::array<uint8_t, kHatchSize * kHatchSize> bytes{};
    for (int row = 0; row < kHatchSize; ++row) {
      for (int column = 0; column < kHatchSize; ++column) bytes[row * kHatchSize + column] = HatchSet(column, row);
    }
    Fill_RegisterPattern(kHatch, bytes.data(), kHatchSize, kHatchSize);
    return true;
  }();
  static_cast<void>(registered);
}

// The library calls take no handle: target, matrix, colours and pattern are shared by the whole
// process. Load sets them and Draw relies on them, so a Draw must follow its own peer's Load with
// no other load of this library in between.
class NivraFillPeer final : public BufferedPeer {
 public:
  std::string Name() const override { return "NIVRAFILL"; }
  bool Supports(Paint) const override { return true; }

  void Load(const Scene& scene) override {
    scene_ = &scene;
    // MakeCanvas replaces the previous buffer, so the library must be given the new address before
    // anything is drawn.
    PixelBuffer& canvas = MakeCanvas(scene, 3);
    Fill_InitBitmap(canvas.Width(), canvas.Stride(), canvas.Height(), canvas.Bytes());
    Fill_SetMatrix(scene.view.scaleX, scene.view.scaleY, scene.view.offsetX, scene.view.offsetY);
    Fill_SetColors(Colour(kPenBlue, kPenGreen, kPenRed), Colour(kBackBlue, kBackGreen, kBackRed));
    Fill_SetTransparent(0);
    Fill_SetXorFill(scene.paint == Paint::XorFill);
    RegisterHatchOnce();
    Fill_SetPattern(scene.paint == Paint::PatternFill ? kHatch : kSolid);
  }

  void Draw() override {
    const auto draw = DrawCall(scene_->paint);
    for (const Polygon& polygon : *scene_->polygons)
      draw(polygon.points.data(), polygon.ringCounts.data(), polygon.RingCount());
  }

 private:
  using DrawFunction = void NIVRAFILL_CALL (*)(const WorldPoint*, const int32_t*, int32_t);

  // Solid, hatched and XOR fills share one function, because Load has already put their difference
  // into the library's state.
  static DrawFunction DrawCall(Paint paint) {
    switch (paint) {
      case Paint::Stroke:
        return Fill_Stroke;
      case Paint::ThickStroke:
        return Fill_ThickStroke;
      default:
        return Fill_FillPolygon;
    }
  }

  const Scene* scene_ = nullptr;
};

// Needs no Load: the polygon's own arrays are passed with each test, and only a reference to them
// is kept.
class NivraFillPointTester final : public PointTester {
 public:
  explicit NivraFillPointTester(const Polygon& polygon) : polygon_(polygon) {}

  std::string Name() const override { return "NIVRAFILL"; }

  int64_t CountInside(std::span<const WorldPoint> points) const override {
    int64_t inside = 0;
    for (const WorldPoint& point : points) {
      // Adds 1 for a point inside and 0 for one outside.
      inside += Fill_PointInPolygon(point.X, point.Y, polygon_.points.data(), polygon_.ringCounts.data(),
                                    polygon_.RingCount());
    }
    return inside;
  }

 private:
  const Polygon& polygon_;
};

}  // namespace

std::unique_ptr<RasterPeer> MakeNivraFillPeer() { return std::make_unique<NivraFillPeer>(); }

std::unique_ptr<PointTester> MakeNivraFillPointTester(const Polygon& polygon) {
  return std::make_unique<NivraFillPointTester>(polygon);
}

}  // namespace nivra::bench

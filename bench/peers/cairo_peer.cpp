// Cairo without anti-aliasing, even-odd fills, into a CAIRO_FORMAT_RGB24
// image: four bytes a pixel, so it moves a third more memory than the
// 24-bit libraries.
#include "raster_peer.h"

#include <cairo.h>

#include <memory>

namespace nivra::bench {
namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct PatternRelease {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

constexpr double Unit(uint8_t byte) { return byte / 255.0; }

// The hatch as an 8x8 image that Cairo repeats from pixel (0, 0).
Pattern MakeHatch() {
  Surface tile(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kHatchSize, kHatchSize));
  unsigned char* bytes = cairo_image_surface_get_data(tile.get());
  const int stride = cairo_image_surface_get_stride(tile.get());
  for (int row = 0; row < kHatchSize; ++row) {
    auto* pixels = reinterpret_cast<uint32_t*>(bytes + row * stride);
    for (int column = 0; column < kHatchSize; ++column) {
      pixels[column] = HatchSet(column, row) ? uint32_t{kPenRed} << 16 | kPenGreen << 8 | kPenBlue
                                             : uint32_t{kBackRed} << 16 | kBackGreen << 8 | kBackBlue;
    }
  }
  cairo_surface_mark_dirty(tile.get());
  Pattern hatch(cairo_pattern_create_for_surface(tile.get()));
  cairo_pattern_set_extend(hatch.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(hatch.get(), CAIRO_FILTER_NEAREST);
  return hatch;
}

class CairoPeer final : public BufferedPeer {
 public:
  std::string Name() const override { return "Cairo (4 B/px)"; }
  bool Supports(Paint paint) const override { return paint != Paint::XorFill; }

  void Load(const Scene& scene) override {
    scene_ = &scene;
    context_.reset();  // both refer to the canvas that MakeCanvas replaces
    surface_.reset();
    PixelBuffer& canvas = MakeCanvas(scene, 4);
    surface_.reset(cairo_image_surface_create_for_data(canvas.Bytes(), CAIRO_FORMAT_RGB24, canvas.Width(),
                                                       canvas.Height(), canvas.Stride()));
    context_.reset(cairo_create(surface_.get()));
    cairo_t* cr = context_.get();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(cr, scene.paint == Paint::ThickStroke ? 5 : 1);
    if (scene.paint == Paint::PatternFill) {
      cairo_set_source(cr, MakeHatch().get());  // the context keeps its own reference
    } else {
      cairo_set_source_rgb(cr, Unit(kPenRed), Unit(kPenGreen), Unit(kPenBlue));
    }
  }

  void Draw() override {
    cairo_t* cr = context_.get();
    const bool stroke = scene_->paint == Paint::Stroke || scene_->paint == Paint::ThickStroke;
    for (const Polygon& polygon : *scene_->polygons) {
      AddPath(polygon);
      stroke ? cairo_stroke(cr) : cairo_fill(cr);
    }
  }

  int64_t PaintedPixels() const override {
    cairo_surface_flush(surface_.get());  // Cairo may hold drawing back until asked
    return BufferedPeer::PaintedPixels();
  }

 private:
  // Cairo maps the points itself: the path is built in world coordinates
  // under the view as its matrix, then the matrix is reset so that line
  // widths are in pixels. Cairo's pixel (c, r) covers [c, c + 1), so half a
  // pixel is added to the offsets.
  void AddPath(const Polygon& polygon) {
    cairo_t* cr = context_.get();
    const View& view = scene_->view;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, view.scaleX, 0, 0, view.scaleY, view.offsetX + 0.5, view.offsetY + 0.5);
    cairo_set_matrix(cr, &matrix);
    const WorldPoint* point = polygon.points.data();
    for (int32_t count : polygon.ringCounts) {
      cairo_move_to(cr, point->X, point->Y);
      for (int32_t i = 1; i < count; ++i) cairo_line_to(cr, point[i].X, point[i].Y);
      cairo_close_path(cr);
      point += count;
    }
    cairo_identity_matrix(cr);
  }

  const Scene* scene_ = nullptr;
  Surface surface_;
  Context context_;
};

}  // namespace

std::unique_ptr<RasterPeer> MakeCairoPeer() { return std::make_unique<CairoPeer>(); }

}  // namespace nivra::bench

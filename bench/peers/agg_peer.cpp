// Anti-Grain Geometry without anti-aliasing: the scanline rasterizer with a
// 0.5 coverage threshold and binary scanlines into packed 24-bit BGR.
#include "raster_peer.h"

#include <agg_conv_stroke.h>
#include <agg_gamma_functions.h>
#include <agg_image_accessors.h>
#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_outline.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_bin.h>
#include <agg_span_allocator.h>
#include <agg_span_pattern_rgb.h>

#include <algorithm>
#include <array>

namespace nivra::bench {
namespace {

using PixelFormat = agg::pixfmt_bgr24;
using BaseRenderer = agg::renderer_base<PixelFormat>;

// A polygon as an AGG vertex source, mapped to device coordinates while AGG
// reads it. AGG's pixel (c, r) covers [c, c + 1), so half a pixel is added
// to put the scene's pixel centres where AGG samples.
class DeviceRings {
 public:
  DeviceRings(const Polygon& polygon, const View& view) : polygon_(polygon), view_(view) {}

  void rewind(unsigned) { ring_ = 0, inRing_ = 0, next_ = 0; }

  unsigned vertex(double* x, double* y) {
    *x = *y = 0;  // read even with the commands that carry no point
    if (ring_ == polygon_.ringCounts.size()) return agg::path_cmd_stop;
    if (inRing_ == std::max(polygon_.ringCounts[ring_], 1)) {
      ++ring_, inRing_ = 0;
      return unsigned{agg::path_cmd_end_poly} | agg::path_flags_close;
    }
    const WorldPoint& point = polygon_.points[next_++];
    *x = view_.Column(point) + 0.5;
    *y = view_.Row(point) + 0.5;
    return inRing_++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
  }

 private:
  const Polygon& polygon_;
  const View& view_;
  size_t ring_ = 0;
  int32_t inRing_ = 0;
  size_t next_ = 0;
};

// The hatch as an 8x8 BGR image that AGG repeats from pixel (0, 0).
class HatchImage {
 public:
  HatchImage() {
    for (int row = 0; row < kHatchSize; ++row) {
      for (int column = 0; column < kHatchSize; ++column) {
        const bool set = HatchSet(column, row);
        uint8_t* pixel = &bytes_[(row * kHatchSize + column) * 3];
        pixel[0] = set ? kPenBlue : kBackBlue;
        pixel[1] = set ? kPenGreen : kBackGreen;
        pixel[2] = set ? kPenRed : kBackRed;
      }
    }
  }

  PixelFormat& Pixels() { return pixels_; }

 private:
  std::array<uint8_t, kHatchSize * kHatchSize * 3> bytes_{};
  agg::rendering_buffer buffer_{bytes_.data(), kHatchSize, kHatchSize, kHatchSize * 3};
  PixelFormat pixels_{buffer_};
};

class AggPeer final : public BufferedPeer {
 public:
  std::string Name() const override { return "AGG"; }
  bool Supports(Paint paint) const override { return paint != Paint::XorFill; }

  void Load(const Scene& scene) override {
    scene_ = &scene;
    PixelBuffer& canvas = MakeCanvas(scene, 3);
    buffer_.attach(canvas.Bytes(), canvas.Width(), canvas.Height(), canvas.Stride());
    renderer_.reset_clipping(true);
    rasterizer_.clip_box(0, 0, canvas.Width(), canvas.Height());
    rasterizer_.gamma(agg::gamma_threshold(0.5));
    // A stroke's outline winds around itself at every joint; only fills are even-odd.
    rasterizer_.filling_rule(scene.paint == Paint::ThickStroke ? agg::fill_non_zero : agg::fill_even_odd);
  }

  void Draw() override {
    for (const Polygon& polygon : *scene_->polygons) {
      DeviceRings rings(polygon, scene_->view);
      switch (scene_->paint) {
        case Paint::Stroke:
          StrokeThin(rings);
          break;
        case Paint::ThickStroke:
          StrokeThick(rings);
          break;
        case Paint::PatternFill:
          FillWithHatch(rings);
          break;
        default:
          FillSolid(rings);
          break;
      }
    }
  }

 private:
  static constexpr double kThickWidth = 5;

  void FillSolid(DeviceRings& rings) {
    rasterizer_.reset();
    rasterizer_.add_path(rings);
    agg::render_scanlines_bin_solid(rasterizer_, scanline_, renderer_, kPen);
  }

  void FillWithHatch(DeviceRings& rings) {
    rasterizer_.reset();
    rasterizer_.add_path(rings);
    agg::image_accessor_wrap<PixelFormat, agg::wrap_mode_repeat_auto_pow2, agg::wrap_mode_repeat_auto_pow2> source(
        hatch_.Pixels());
    agg::span_pattern_rgb<decltype(source)> spans(source, 0, 0);
    agg::render_scanlines_bin(rasterizer_, scanline_, renderer_, spanAllocator_, spans);
  }

  // AGG's Bresenham line renderer, its fast path for one-pixel lines.
  void StrokeThin(DeviceRings& rings) {
    agg::renderer_primitives<BaseRenderer> lines(renderer_);
    lines.line_color(kPen);
    agg::rasterizer_outline<agg::renderer_primitives<BaseRenderer>> outline(lines);
    outline.add_path(rings);
  }

  void StrokeThick(DeviceRings& rings) {
    agg::conv_stroke<DeviceRings> outline(rings);
    outline.width(kThickWidth);
    rasterizer_.reset();
    rasterizer_.add_path(outline);
    agg::render_scanlines_bin_solid(rasterizer_, scanline_, renderer_, kPen);
  }

  static inline const agg::rgba8 kPen{kPenRed, kPenGreen, kPenBlue};

  const Scene* scene_ = nullptr;
  agg::rendering_buffer buffer_;
  PixelFormat pixels_{buffer_};
  BaseRenderer renderer_{pixels_};
  // Room for 2^26 cells (one per pixel an edge passes): with the default
  // 2^22 AGG silently drops the rest of a 16384-pixel-wide Canada.
  agg::rasterizer_scanline_aa<> rasterizer_{1 << 14};
  agg::scanline_bin scanline_;
  agg::span_allocator<agg::rgba8> spanAllocator_;
  HatchImage hatch_;
};

}  // namespace

std::unique_ptr<RasterPeer> MakeAggPeer() { return std::make_unique<AggPeer>(); }

}  // namespace nivra::bench

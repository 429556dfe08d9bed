#include "tiles/tile_renderer.h"

#include "drawing/drawing.h"

#include <cstring>

namespace nivra::render {
namespace {

// The rings of `shape` that come near `area`, into `near` (its memory
// reused). A ring wholly beside the tile crosses each of the tile's rows an
// even number of times, all outside it, so leaving it out changes no
// even-odd pixel inside.
void CopyRingsNear(const Shape& shape, const std::vector<Bounds>& rings, const Bounds& area, Shape& near) {
  near.points.clear();
  near.ringCounts.clear();
  size_t start = 0;
  for (size_t i = 0; i < rings.size(); ++i) {
    const int32_t count = shape.ringCounts[i];
    if (Overlap(rings[i], area)) {
      near.points.insert(near.points.end(), shape.points.begin() + start, shape.points.begin() + start + count);
      near.ringCounts.push_back(count);
    }
    start += static_cast<size_t>(count);
  }
}

bool IsBackgroundOnly(const Canvas& canvas, const Canvas& background) {
  return std::memcmp(canvas.Row(0), background.Row(0), static_cast<size_t>(canvas.stride) * canvas.height) == 0;
}

}  // namespace

TileRenderer::TileRenderer(const std::vector<Feature>& features, const std::vector<Extent>& extents,
                           const MapStyle& style, Rgb background)
    : features_(features),
      extents_(extents),
      style_(style),
      background_(MakeCanvas(kTileSize, kTileSize, background)),
      canvas_(MakeCanvas(kTileSize, kTileSize, background)) {}

bool TileRenderer::Render(const Tile& tile, TileSink& sink) {
  // Memory is reused from tile to tile: fresh pages cost more to fault in
  // than the drawing of a tile.
  const Bounds area = NearArea(tile);
  std::vector<size_t> order;
  nearStyle_ = style_;
  for (size_t i = 0; i < features_.size(); ++i) {
    if (!Overlap(extents_[i].whole, area)) continue;
    if (near_.size() <= order.size()) near_.emplace_back();
    Feature& part = near_[order.size()];
    CopyRingsNear(features_[i].shape, extents_[i].rings, area, part.shape);
    if (part.shape.RingCount() == 0) continue;
    nearStyle_.features[order.size()] = style_.features[i];
    order.push_back(order.size());
  }
  std::memcpy(canvas_.Row(0), background_.Row(0), static_cast<size_t>(canvas_.stride) * canvas_.height);
  DrawMap(context_.Get(), near_, order, nearStyle_, TileView(tile), WholeCanvas(canvas_), false);
  if (IsBackgroundOnly(canvas_, background_)) return false;
  sink.Put(tile, canvas_);
  return true;
}

}  // namespace nivra::render

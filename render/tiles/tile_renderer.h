// Draws one tile at a time of a pyramid, on a drawing context of its own:
// one per thread.
#ifndef NIVRA_RENDER_TILE_RENDERER_H
#define NIVRA_RENDER_TILE_RENDERER_H

#include "drawing/canvas.h"
#include "drawing/drawing_context.h"
#include "data/geo_data.h"
#include "style/style.h"
#include "tiles/tile_choice.h"
#include "tiles/tile_sink.h"

#include <vector>

namespace nivra::render {

class TileRenderer {
 public:
  // `features` projected, and their extents, by ProjectFeatures, and their
  // style; all three outlive the renderer.
  TileRenderer(const std::vector<Feature>& features, const std::vector<Extent>& extents, const MapStyle& style,
               Rgb background);

  // True when the tile was put into the sink, false when it holds only
  // background.
  bool Render(const Tile& tile, TileSink& sink);

 private:
  const std::vector<Feature>& features_;
  const std::vector<Extent>& extents_;
  const MapStyle& style_;
  DrawingContext context_;
  Canvas background_;
  Canvas canvas_;
  std::vector<Feature> near_;  // the rings of the features near the tile
  MapStyle nearStyle_;         // their styles, parallel to near_
};

}  // namespace nivra::render

#endif

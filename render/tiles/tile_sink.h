// What the tile engine puts the tiles it draws into (see pyramid/).
#ifndef NIVRA_RENDER_TILE_SINK_H
#define NIVRA_RENDER_TILE_SINK_H

#include "drawing/canvas.h"
#include "tiles/web_mercator.h"

#include <string_view>

namespace nivra::render {

class TileSink {
 public:
  virtual ~TileSink() = default;
  // A 256x256 tile worth keeping; throws OutputError.
  virtual void Put(const Tile& tile, const Canvas& canvas) = 0;
  // The same tile already encoded (EncodePng), drawn elsewhere; throws OutputError.
  virtual void PutPng(const Tile& tile, std::string_view png) = 0;
  // All of this sink's tiles are in; throws OutputError.
  virtual void Finish() = 0;
};

}  // namespace nivra::render

#endif

// The tile renderer in two steps, for the command's threads and for other
// callers (the Python module, Dask workers): a source read and prepared once,
// then blocks of tiles drawn from it. Whoever draws a tile, its PNG is the
// same bytes.
#ifndef NIVRA_RENDER_TILE_BLOCKS_H
#define NIVRA_RENDER_TILE_BLOCKS_H

#include "geo_data.h"
#include "options.h"
#include "pyramid_output.h"
#include "tile_choice.h"
#include "tile_renderer.h"
#include "web_mercator.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace nivra::render {

struct TileCounts {
  size_t written;
  size_t empty;  // drawn but left as background: not written
};

// A meta-tile: the tiles x .. x + size - 1, y .. y + size - 1 of zoom z.
struct TileBlock {
  int z;
  int x;
  int y;
  int size;
};

// Everything the tiles of a run need, read-only once made, so that any
// number of threads draw from one.
class PreparedTiles {
 public:
  // `data` in longitude and latitude (degrees), already cut at the
  // antimeridian as the options ask (SplitFeaturesAtAntimeridian); it is
  // projected here. Throws InputError for data not in degrees.
  PreparedTiles(const Options& options, GeoData data);

  const Options& options() const { return options_; }

  // Every tile of the zooms that some feature comes near, z, x, y in order.
  const std::vector<Tile>& Tiles() const { return tiles_; }
  // True when `tile` is one of Tiles().
  bool IsCandidate(const Tile& tile) const;
  // The meta-tiles of `size` tiles a side (a power of two; fewer at low
  // zooms) that hold candidates, z, x, y in order.
  std::vector<TileBlock> Blocks(int size) const;
  // What the output's viewers are told.
  PyramidInfo Info() const { return DescribePyramid(options_, degrees_); }

  // A renderer of these tiles for one thread.
  TileRenderer Renderer() const { return TileRenderer(options_, data_.features, extents_); }

 private:
  Options options_;
  std::optional<Bounds> degrees_;
  GeoData data_;  // projected
  std::vector<Extent> extents_;
  std::vector<Tile> tiles_;
  std::vector<std::vector<bool>> marked_;  // per zoom from minZoom: the candidates, row by row
};

// Draws the candidate tiles of `block` in x, y order on a renderer of
// `prepared` (Renderer()), and puts those with something on them into
// `sink`; throws OutputError from the sink.
TileCounts RenderTileBlock(const PreparedTiles& prepared, TileRenderer& renderer, const TileBlock& block,
                           TileSink& sink);

}  // namespace nivra::render

#endif

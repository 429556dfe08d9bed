// The tile renderer in two steps, for the command's threads and for other
// callers (the Python module, Dask workers): a source read and prepared once,
// then blocks of tiles drawn from it. Whoever draws a tile, its PNG is the
// same bytes.
#ifndef NIVRA_RENDER_TILE_BLOCKS_H
#define NIVRA_RENDER_TILE_BLOCKS_H

#include "drawing.h"
#include "drawing_context.h"
#include "geojson.h"
#include "options.h"
#include "pyramid_output.h"
#include "style.h"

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
  // antimeridian as the options ask (SplitRingsAtAntimeridian). Throws
  // InputError for data not in degrees.
  PreparedTiles(const Options& options, GeoData data);

  const Options& options() const { return options_; }
  const GeoData& data() const { return data_; }  // projected: the zoom-0 world, 0..256 across, y down
  const MapStyle& style() const { return style_; }

  // Every tile of the zooms that some feature comes near, z, x, y in order.
  const std::vector<Tile>& Tiles() const { return tiles_; }
  // True when `tile` is one of Tiles().
  bool IsCandidate(const Tile& tile) const;
  // The meta-tiles of `size` tiles a side (a power of two; fewer at low zooms)
  // that hold candidates, z, x, y in order.
  std::vector<TileBlock> Blocks(int size) const;
  // What the output's viewers are told.
  PyramidInfo Info() const;

 private:
  // A feature's bounds, and each of its rings': a tile draws only the rings
  // that come near it.
  struct Extent {
    Bounds whole;
    std::vector<Bounds> rings;
  };
  friend class TileDrawer;

  Options options_;
  std::optional<Bounds> degrees_;
  GeoData data_;
  std::vector<Extent> extents_;
  MapStyle style_;
  std::vector<std::vector<bool>> marked_;  // per zoom from minZoom: candidates, row by row
  std::vector<Tile> tiles_;
};

// A thread's drawing of tiles: a drawing context and canvases of its own,
// reused from tile to tile.
class TileDrawer {
 public:
  explicit TileDrawer(const PreparedTiles& prepared);

  const PreparedTiles& prepared() const { return prepared_; }

  // The tile's pixels, or nullptr when it shows only the background.
  const Canvas* Draw(const Tile& tile);

 private:
  const PreparedTiles& prepared_;
  DrawingContext context_;
  Canvas background_;
  Canvas canvas_;
  std::vector<Feature> near_;  // the rings of the features near the tile
  MapStyle nearStyle_;         // their styles, parallel to near_
};

// Draws the candidate tiles of `block` in x, y order and puts those with
// something on them into `sink`; throws OutputError from the sink.
TileCounts RenderTileBlock(TileDrawer& drawer, const TileBlock& block, TileSink& sink);

}  // namespace nivra::render

#endif

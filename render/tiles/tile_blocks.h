// The tile renderer in two steps, for the command's threads and for other
// callers (the Python module, Dask workers): a source read and prepared once,
// then blocks of tiles drawn from it. Whoever draws a tile, its PNG is the
// same bytes.
#ifndef NIVRA_RENDER_TILE_BLOCKS_H
#define NIVRA_RENDER_TILE_BLOCKS_H

#include "data/geo_data.h"
#include "sources/source.h"
#include "style/style.h"
#include "tiles/tile_choice.h"
#include "tiles/tile_renderer.h"
#include "tiles/tile_sink.h"
#include "tiles/web_mercator.h"

#include <cstddef>
#include <functional>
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
  // Reads the source in longitude and latitude, cut at the antimeridian as
  // the query says, and projects it; styles it once. Throws InputError for
  // data not in degrees.
  PreparedTiles(SourceQuery source, const StyleSettings& style, ZoomRange zooms);

  const SourceQuery& Source() const { return source_; }
  ZoomRange Zooms() const { return zooms_; }
  Rgb Background() const { return background_; }
  // The data as read (before projection): its bounds in degrees, none when
  // there is no data; what reading skipped and cut.
  const std::optional<Bounds>& Degrees() const { return data_.bounds; }
  const GeoData& Data() const { return data_; }

  // Every tile of the zooms that some feature comes near, z, x, y in order.
  const std::vector<Tile>& Tiles() const { return candidates_.List(); }
  // True when `tile` is one of Tiles().
  bool IsCandidate(const Tile& tile) const { return candidates_.Contains(tile); }
  // The meta-tiles of `size` tiles a side (a power of two; fewer at low
  // zooms) that hold candidates, z, x, y in order.
  std::vector<TileBlock> Blocks(int size) const;

  // A renderer of these tiles for one thread.
  TileRenderer Renderer() const { return TileRenderer(data_.features, extents_, style_, background_); }

 private:
  SourceQuery source_;
  ZoomRange zooms_;
  Rgb background_;
  GeoData data_;  // projected
  std::vector<Extent> extents_;
  MapStyle style_;
  CandidateTiles candidates_;
};

// Throws std::invalid_argument unless the block is one of a pyramid's: z
// from 0 to kMaxZoom, a side that is a power of two no larger than 2^z, and
// x and y multiples of it below 2^z (so that no sum of them overflows).
void CheckTileBlock(const TileBlock& block);

// Called now and then by a long draw (between tiles, and between columns
// of a block); a caller stops the draw by throwing from it, as the Python
// module does on Ctrl-C.
using Checkpoint = std::function<void()>;

// Draws the candidate tiles of `block` in x, y order on a renderer of
// `prepared` (Renderer()), and puts those with something on them into
// `sink`; throws std::invalid_argument for a block CheckTileBlock refuses,
// OutputError from the sink, and what `checkpoint` throws.
TileCounts RenderTileBlock(const PreparedTiles& prepared, TileRenderer& renderer, const TileBlock& block,
                           TileSink& sink, const Checkpoint& checkpoint = {});

}  // namespace nivra::render

#endif

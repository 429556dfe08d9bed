// Which tiles of a pyramid draw which features: the features projected with
// their bounds and their rings', and the tiles those bounds come near.
#ifndef NIVRA_RENDER_TILE_CHOICE_H
#define NIVRA_RENDER_TILE_CHOICE_H

#include "data/geo_data.h"
#include "tiles/web_mercator.h"

#include <vector>

namespace nivra::render {

// A feature's bounds, and each of its rings': a tile draws only the rings
// that come near it.
struct Extent {
  Bounds whole;
  std::vector<Bounds> rings;
};

// Projects the features (longitude and latitude) in place; their extents,
// parallel to them, in the world of zoom 0.
std::vector<Extent> ProjectFeatures(std::vector<Feature>& features);

// The part of the zoom-0 world whose features can touch the tile's pixels.
Bounds NearArea(const Tile& tile);

// The highest zoom of a tile pyramid: its tile marks grow as 4^zoom.
inline constexpr int kMaxZoom = 12;

// The zooms of a pyramid, both ends included: 0 <= min <= max <= kMaxZoom.
struct ZoomRange {
  int min;
  int max;
};

// The tiles of some zooms that some extent comes near, marked once.
class CandidateTiles {
 public:
  CandidateTiles(ZoomRange zooms, const std::vector<Extent>& extents);

  // By zoom, then column, then row.
  const std::vector<Tile>& List() const { return tiles_; }
  // True when `tile` is one of List(); false for any tile outside the zooms.
  bool Contains(const Tile& tile) const;

 private:
  ZoomRange zooms_;
  std::vector<std::vector<bool>> marked_;  // per zoom from zooms_.min: row by row
  std::vector<Tile> tiles_;
};

}  // namespace nivra::render

#endif

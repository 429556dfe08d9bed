// Which tiles of a pyramid draw which features: the features projected with
// their bounds and their rings', and the tiles those bounds come near.
#ifndef NIVRA_RENDER_TILE_CHOICE_H
#define NIVRA_RENDER_TILE_CHOICE_H

#include "geo_data.h"
#include "web_mercator.h"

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

// Every tile of zooms minZoom..maxZoom that some extent comes near, by zoom,
// then column, then row.
std::vector<Tile> CandidateTiles(int minZoom, int maxZoom, const std::vector<Extent>& extents);

}  // namespace nivra::render

#endif

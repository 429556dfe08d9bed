// Web Mercator as XYZ tiles use it: the world of zoom 0 is one tile, 256
// units across, y counting down from the north.
#ifndef NIVRA_RENDER_WEB_MERCATOR_H
#define NIVRA_RENDER_WEB_MERCATOR_H

#include "drawing/view.h"

#include <nivrafill.h>

namespace nivra::render {

inline constexpr int kTileSize = 256;

// Web Mercator's square world ends at this latitude.
inline constexpr double kMaxLatitude = 85.051128779806589;

// XYZ: y counts down from the north.
struct Tile {
  int z;
  int x;
  int y;

  bool operator==(const Tile&) const = default;
};

// Longitude and latitude (degrees) to the world of zoom 0; latitudes beyond
// kMaxLatitude land on its edge.
WorldPoint Project(const WorldPoint& degrees);

// A tile's side in the world of zoom 0.
double TileWorldSize(int zoom);

// Draws the world of zoom 0 into the tile's 256x256 pixels.
View TileView(const Tile& tile);

}  // namespace nivra::render

#endif

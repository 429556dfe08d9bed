/*
 * Places longitude and latitude in the square world of zoom 0 and views that world, enlarged
 * 2^zoom times, one tile at a time.
 */
#include "tiles/web_mercator.h"

#include <algorithm>
#include <cmath>

namespace nivra::render {

WorldPoint Project(const WorldPoint& degrees) {
  const double pi = std::acos(-1.0);
  const double latitude = std::clamp(degrees.Y, -kMaxLatitude, kMaxLatitude) * pi / 180;
  return {(degrees.X + 180) / 360 * kTileSize,
          (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / pi) / 2 * kTileSize};
}

double TileWorldSize(int zoom) { return kTileSize / std::ldexp(1.0, zoom); }

View TileView(const Tile& tile) {
  const double scale = std::ldexp(1.0, tile.z);
  // At z 1, x 1 the offset -256 cancels 128 * 2.
  return ViewOfGrid(scale, scale, -tile.x * kTileSize, -tile.y * kTileSize);
}

}  // namespace nivra::render

#include "tile_blocks.h"

#include "antimeridian.h"

#include <algorithm>
#include <tuple>

namespace nivra::render {

PreparedTiles::PreparedTiles(const Options& options, GeoData data)
    : options_(options), degrees_(BoundsOf(data.features)), data_(std::move(data)) {
  if (degrees_ && !LooksLikeDegrees(*degrees_)) {
    throw InputError(options.input + ": tiles need longitude and latitude in degrees; the data lies within " +
                     CoordinateText(degrees_->minX) + "," + CoordinateText(degrees_->minY) + "," +
                     CoordinateText(degrees_->maxX) + "," + CoordinateText(degrees_->maxY));
  }
  extents_ = ProjectFeatures(data_.features);
  tiles_ = CandidateTiles(options_.minZoom, options_.maxZoom, extents_);
  for (int z = options_.minZoom; z <= options_.maxZoom; ++z) {
    marked_.emplace_back(size_t{1} << (2 * z));
  }
  for (const Tile& tile : tiles_) {
    marked_[static_cast<size_t>(tile.z - options_.minZoom)][(static_cast<size_t>(tile.y) << tile.z) + tile.x] = true;
  }
}

bool PreparedTiles::IsCandidate(const Tile& tile) const {
  if (tile.z < options_.minZoom || tile.z > options_.maxZoom) return false;
  const int count = 1 << tile.z;
  if (tile.x < 0 || tile.y < 0 || tile.x >= count || tile.y >= count) return false;
  return marked_[static_cast<size_t>(tile.z - options_.minZoom)][(static_cast<size_t>(tile.y) << tile.z) + tile.x];
}

std::vector<TileBlock> PreparedTiles::Blocks(int size) const {
  std::vector<TileBlock> blocks;
  for (const Tile& tile : tiles_) {
    const int side = std::min(size, 1 << tile.z);
    blocks.push_back({tile.z, tile.x / side * side, tile.y / side * side, side});
  }
  const auto key = [](const TileBlock& b) { return std::tie(b.z, b.x, b.y); };
  std::sort(blocks.begin(), blocks.end(), [&](const TileBlock& a, const TileBlock& b) { return key(a) < key(b); });
  blocks.erase(std::unique(blocks.begin(), blocks.end(),
                           [&](const TileBlock& a, const TileBlock& b) { return key(a) == key(b); }),
               blocks.end());
  return blocks;
}

TileCounts RenderTileBlock(const PreparedTiles& prepared, TileRenderer& renderer, const TileBlock& block,
                           TileSink& sink) {
  TileCounts counts{0, 0};
  for (int x = block.x; x < block.x + block.size; ++x) {
    for (int y = block.y; y < block.y + block.size; ++y) {
      const Tile tile{block.z, x, y};
      if (!prepared.IsCandidate(tile)) continue;
      ++(renderer.Render(tile, sink) ? counts.written : counts.empty);
    }
  }
  return counts;
}

}  // namespace nivra::render

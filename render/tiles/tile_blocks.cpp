#include "tiles/tile_blocks.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>

namespace nivra::render {
namespace {

GeoData ReadDegrees(SourceQuery& source, const StyleSettings& style) {
  source.forTiles = true;
  GeoData data = ReadSource(source, WantedProperties(style));
  if (data.bounds && !LooksLikeDegrees(*data.bounds)) {
    const Bounds& b = *data.bounds;
    throw InputError(source.input + ": tiles need longitude and latitude in degrees; the data lies within " +
                     CoordinateText(b.minX) + "," + CoordinateText(b.minY) + "," + CoordinateText(b.maxX) + "," +
                     CoordinateText(b.maxY));
  }
  return data;
}

}  // namespace

PreparedTiles::PreparedTiles(SourceQuery source, const StyleSettings& style, ZoomRange zooms)
    : source_(std::move(source)),
      zooms_(zooms),
      background_(style.background),
      data_(ReadDegrees(source_, style)),
      extents_(ProjectFeatures(data_.features)),
      style_(MakeStyle(style, data_.features)),
      candidates_(zooms_, extents_) {}

std::vector<TileBlock> PreparedTiles::Blocks(int size) const {
  std::vector<TileBlock> blocks;
  for (const Tile& tile : Tiles()) {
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

void CheckTileBlock(const TileBlock& b) {
  const bool valid = b.z >= 0 && b.z <= kMaxZoom && b.size >= 1 && (b.size & (b.size - 1)) == 0 &&
                     b.size <= (1 << b.z) && b.x >= 0 && b.x < (1 << b.z) && b.y >= 0 && b.y < (1 << b.z) &&
                     b.x % b.size == 0 && b.y % b.size == 0;
  if (!valid) {
    throw std::invalid_argument("no block (z, x, y, size) (" + std::to_string(b.z) + ", " + std::to_string(b.x) + ", " +
                                std::to_string(b.y) + ", " + std::to_string(b.size) + "): z is 0 to " +
                                std::to_string(kMaxZoom) +
                                ", size a power of two up to 2^z, x and y multiples of size below 2^z");
  }
}

TileCounts RenderTileBlock(const PreparedTiles& prepared, TileRenderer& renderer, const TileBlock& block,
                           TileSink& sink, const Checkpoint& checkpoint) {
  CheckTileBlock(block);
  TileCounts counts{0, 0};
  for (int x = block.x; x < block.x + block.size; ++x) {
    if (checkpoint) checkpoint();
    for (int y = block.y; y < block.y + block.size; ++y) {
      const Tile tile{block.z, x, y};
      if (!prepared.IsCandidate(tile)) continue;
      if (checkpoint) checkpoint();
      ++(renderer.Render(tile, sink) ? counts.written : counts.empty);
    }
  }
  return counts;
}

}  // namespace nivra::render

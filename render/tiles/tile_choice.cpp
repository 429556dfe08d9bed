#include "tiles/tile_choice.h"

#include <algorithm>
#include <cmath>

namespace nivra::render {
namespace {

// Outlines reach up to two pixels beyond a feature; a tile this close draws it.
constexpr double kMarginPixels = 3;

double MarginWorldSize(int zoom) { return kMarginPixels * TileWorldSize(zoom) / kTileSize; }

}  // namespace

std::vector<Extent> ProjectFeatures(std::vector<Feature>& features) {
  std::vector<Extent> extents;
  for (Feature& feature : features) {
    Shape& shape = feature.shape;
    for (WorldPoint& point : shape.points) point = Project(point);
    Extent extent{BoundsOf(shape).value_or(Bounds{0, 0, 0, 0}), {}};
    size_t start = 0;
    for (const int32_t count : shape.ringCounts) {
      Shape ring{{shape.points.begin() + start, shape.points.begin() + start + count}, {count}};
      extent.rings.push_back(*BoundsOf(ring));
      start += static_cast<size_t>(count);
    }
    extents.push_back(std::move(extent));
  }
  return extents;
}

Bounds NearArea(const Tile& tile) {
  const double size = TileWorldSize(tile.z);
  const double margin = MarginWorldSize(tile.z);
  return {tile.x * size - margin, tile.y * size - margin, (tile.x + 1) * size + margin, (tile.y + 1) * size + margin};
}

CandidateTiles::CandidateTiles(ZoomRange zooms, const std::vector<Extent>& extents) : zooms_(zooms) {
  for (int z = zooms.min; z <= zooms.max; ++z) {
    const int count = 1 << z;
    std::vector<bool>& marked = marked_.emplace_back(static_cast<size_t>(count) * count);
    const double size = TileWorldSize(z);
    const double margin = MarginWorldSize(z);
    const auto index = [&](double world) {
      return std::clamp(static_cast<int>(std::floor(world / size)), 0, count - 1);
    };
    for (const Extent& extent : extents) {
      const Bounds& b = extent.whole;
      for (int y = index(b.minY - margin); y <= index(b.maxY + margin); ++y) {
        for (int x = index(b.minX - margin); x <= index(b.maxX + margin); ++x) {
          marked[static_cast<size_t>(y) * count + x] = true;
        }
      }
    }
    for (int x = 0; x < count; ++x) {
      for (int y = 0; y < count; ++y) {
        if (marked[static_cast<size_t>(y) * count + x]) tiles_.push_back({z, x, y});
      }
    }
  }
}

bool CandidateTiles::Contains(const Tile& tile) const {
  if (tile.z < zooms_.min || tile.z > zooms_.max) return false;
  const int count = 1 << tile.z;
  if (tile.x < 0 || tile.y < 0 || tile.x >= count || tile.y >= count) return false;
  return marked_[static_cast<size_t>(tile.z - zooms_.min)][static_cast<size_t>(tile.y) * count + tile.x];
}

}  // namespace nivra::render

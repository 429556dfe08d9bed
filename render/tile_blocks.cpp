#include "tile_blocks.h"

#include "antimeridian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <tuple>

namespace nivra::render {
namespace {

constexpr int kTileSize = 256;
// Outlines reach up to two pixels beyond a feature; a tile this close draws it.
constexpr double kMarginPixels = 3;

// Longitude and latitude to the world of zoom 0: 0..256 across, y down.
WorldPoint Project(const WorldPoint& degrees) {
  const double pi = std::acos(-1.0);
  const double latitude = std::clamp(degrees.Y, -kMaxLatitude, kMaxLatitude) * pi / 180;
  return {(degrees.X + 180) / 360 * kTileSize,
          (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / pi) / 2 * kTileSize};
}

View TileView(const Tile& tile) {
  // Tile pixel i spans [i, i + 1); the library's pixel centres lie on whole numbers.
  const double scale = std::ldexp(1.0, tile.z);
  return {scale, scale, -tile.x * kTileSize - 0.5, -tile.y * kTileSize - 0.5};
}

// The part of the zoom-0 world whose features can touch the tile's pixels.
Bounds NearArea(const Tile& tile) {
  const double size = kTileSize / std::ldexp(1.0, tile.z);
  const double margin = kMarginPixels * size / kTileSize;
  return {tile.x * size - margin, tile.y * size - margin, (tile.x + 1) * size + margin, (tile.y + 1) * size + margin};
}

// The rings of `shape` that come near `area`, into `near` (its memory
// reused). A ring wholly beside the tile crosses each of the tile's rows an
// even number of times, all outside it, so leaving it out changes no
// even-odd pixel inside.
void CopyRingsNear(const Shape& shape, const std::vector<Bounds>& rings, const Bounds& area, Shape& near) {
  near.points.clear();
  near.ringCounts.clear();
  size_t start = 0;
  for (size_t i = 0; i < rings.size(); ++i) {
    const int32_t count = shape.ringCounts[i];
    if (Overlap(rings[i], area)) {
      near.points.insert(near.points.end(), shape.points.begin() + start, shape.points.begin() + start + count);
      near.ringCounts.push_back(count);
    }
    start += static_cast<size_t>(count);
  }
}

bool IsBackgroundOnly(const Canvas& canvas, const Canvas& background) {
  return std::memcmp(canvas.Row(0), background.Row(0), static_cast<size_t>(canvas.stride) * canvas.height) == 0;
}

std::string NumberText(double value) {
  std::ostringstream text;
  text.precision(10);
  text << value;
  return text.str();
}

// The part of the data's bounds Web Mercator shows: the whole world when
// there is no data.
Bounds ShownBounds(const std::optional<Bounds>& degrees) {
  const Bounds b = degrees.value_or(Bounds{-180, -kMaxLatitude, 180, kMaxLatitude});
  return {b.minX, std::max(b.minY, -kMaxLatitude), b.maxX, std::min(b.maxY, kMaxLatitude)};
}

// The layer, or the file's name; never a connection string, which may hold
// a password.
std::string Title(const Options& options) {
  if (options.layer) return *options.layer;
  const std::filesystem::path input(options.input);
  return std::filesystem::exists(input) ? input.filename().string() : "map";
}

}  // namespace

PreparedTiles::PreparedTiles(const Options& options, GeoData data)
    : options_(options), degrees_(BoundsOf(data.features)), data_(std::move(data)) {
  if (degrees_ && !LooksLikeDegrees(*degrees_)) {
    throw InputError(options.input + ": tiles need longitude and latitude in degrees; the data lies within " +
                     NumberText(degrees_->minX) + "," + NumberText(degrees_->minY) + "," + NumberText(degrees_->maxX) +
                     "," + NumberText(degrees_->maxY));
  }
  // The style reads the features' properties; drawing needs only the shapes.
  style_ = MakeStyle(options_, data_.features);
  for (Feature& feature : data_.features) {
    Shape& shape = feature.shape;
    for (WorldPoint& point : shape.points) point = Project(point);
    Extent extent{BoundsOf(shape).value_or(Bounds{0, 0, 0, 0}), {}};
    size_t start = 0;
    for (const int32_t count : shape.ringCounts) {
      Shape ring{{shape.points.begin() + start, shape.points.begin() + start + count}, {count}};
      extent.rings.push_back(*BoundsOf(ring));
      start += static_cast<size_t>(count);
    }
    extents_.push_back(std::move(extent));
  }
  // Every tile of the zooms that some feature's bounds come near.
  for (int z = options_.minZoom; z <= options_.maxZoom; ++z) {
    const int count = 1 << z;
    std::vector<bool>& marked = marked_.emplace_back(static_cast<size_t>(count) * count);
    const double size = kTileSize / std::ldexp(1.0, z);
    const double margin = kMarginPixels * size / kTileSize;
    const auto index = [&](double world) {
      return std::clamp(static_cast<int>(std::floor(world / size)), 0, count - 1);
    };
    for (const Extent& extent : extents_) {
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

bool PreparedTiles::IsCandidate(const Tile& tile) const {
  if (tile.z < options_.minZoom || tile.z > options_.maxZoom) return false;
  const int count = 1 << tile.z;
  if (tile.x < 0 || tile.y < 0 || tile.x >= count || tile.y >= count) return false;
  return marked_[static_cast<size_t>(tile.z - options_.minZoom)][static_cast<size_t>(tile.y) * count + tile.x];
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

PyramidInfo PreparedTiles::Info() const {
  return {ShownBounds(degrees_), options_.minZoom, options_.maxZoom, Title(options_), options_.background};
}

TileDrawer::TileDrawer(const PreparedTiles& prepared)
    : prepared_(prepared),
      background_(MakeCanvas(kTileSize, kTileSize, prepared.options_.background)),
      canvas_(MakeCanvas(kTileSize, kTileSize, prepared.options_.background)) {}

const Canvas* TileDrawer::Draw(const Tile& tile) {
  // Memory is reused from tile to tile: fresh pages cost more to fault in
  // than the drawing of a tile.
  const std::vector<Feature>& features = prepared_.data_.features;
  const Bounds area = NearArea(tile);
  std::vector<size_t> order;
  nearStyle_ = prepared_.style_;
  for (size_t i = 0; i < features.size(); ++i) {
    if (!Overlap(prepared_.extents_[i].whole, area)) continue;
    if (near_.size() <= order.size()) near_.emplace_back();
    Feature& part = near_[order.size()];
    CopyRingsNear(features[i].shape, prepared_.extents_[i].rings, area, part.shape);
    if (part.shape.RingCount() == 0) continue;
    nearStyle_.features[order.size()] = prepared_.style_.features[i];
    order.push_back(order.size());
  }
  std::memcpy(canvas_.Row(0), background_.Row(0), static_cast<size_t>(canvas_.stride) * canvas_.height);
  DrawMap(context_.Get(), near_, order, nearStyle_, TileView(tile), WholeCanvas(canvas_), false);
  return IsBackgroundOnly(canvas_, background_) ? nullptr : &canvas_;
}

TileCounts RenderTileBlock(TileDrawer& drawer, const TileBlock& block, TileSink& sink) {
  const PreparedTiles& prepared = drawer.prepared();
  TileCounts counts{0, 0};
  for (int x = block.x; x < block.x + block.size; ++x) {
    for (int y = block.y; y < block.y + block.size; ++y) {
      const Tile tile{block.z, x, y};
      if (!prepared.IsCandidate(tile)) continue;
      if (const Canvas* canvas = drawer.Draw(tile)) {
        sink.Put(tile, *canvas);
        ++counts.written;
      } else {
        ++counts.empty;
      }
    }
  }
  return counts;
}

}  // namespace nivra::render

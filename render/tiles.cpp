#include "tiles.h"

#include "antimeridian.h"
#include "drawing.h"
#include "drawing_context.h"
#include "output_file.h"
#include "progress.h"
#include "pyramid_output.h"
#include "style.h"
#include "thread_pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sstream>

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

// A feature's bounds, and each of its rings': a tile draws only the rings
// that come near it.
struct Extent {
  Bounds whole;
  std::vector<Bounds> rings;
};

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

// Every tile of the zooms that some feature's bounds come near.
std::vector<Tile> CandidateTiles(const Options& options, const std::vector<Extent>& extents) {
  std::vector<Tile> tiles;
  for (int z = options.minZoom; z <= options.maxZoom; ++z) {
    const int count = 1 << z;
    std::vector<bool> marked(static_cast<size_t>(count) * count);
    const double size = kTileSize / std::ldexp(1.0, z);
    const double margin = kMarginPixels * size / kTileSize;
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
        if (marked[static_cast<size_t>(y) * count + x]) tiles.push_back({z, x, y});
      }
    }
  }
  return tiles;
}

bool IsBackgroundOnly(const Canvas& canvas, const Canvas& background) {
  return std::memcmp(canvas.Row(0), background.Row(0), static_cast<size_t>(canvas.stride) * canvas.height) == 0;
}

class TileRenderer {
 public:
  TileRenderer(const Options& options, const std::vector<Feature>& features, const std::vector<Extent>& extents)
      : features_(features),
        extents_(extents),
        style_(MakeStyle(options, features)),
        background_(MakeCanvas(kTileSize, kTileSize, options.background)),
        canvas_(MakeCanvas(kTileSize, kTileSize, options.background)) {}

  // True when the tile was written, false when it holds only background.
  bool Render(const Tile& tile, TileSink& sink) {
    // Memory is reused from tile to tile: fresh pages cost more to fault in
    // than the drawing of a tile.
    const Bounds area = NearArea(tile);
    std::vector<size_t> order;
    nearStyle_ = style_;
    for (size_t i = 0; i < features_.size(); ++i) {
      if (!Overlap(extents_[i].whole, area)) continue;
      if (near_.size() <= order.size()) near_.emplace_back();
      Feature& part = near_[order.size()];
      CopyRingsNear(features_[i].shape, extents_[i].rings, area, part.shape);
      if (part.shape.RingCount() == 0) continue;
      nearStyle_.features[order.size()] = style_.features[i];
      order.push_back(order.size());
    }
    std::memcpy(canvas_.Row(0), background_.Row(0), static_cast<size_t>(canvas_.stride) * canvas_.height);
    DrawMap(context_.Get(), near_, order, nearStyle_, TileView(tile), WholeCanvas(canvas_), false);
    if (IsBackgroundOnly(canvas_, background_)) return false;
    sink.Put(tile, canvas_);
    return true;
  }

 private:
  const std::vector<Feature>& features_;
  const std::vector<Extent>& extents_;
  MapStyle style_;
  DrawingContext context_;
  Canvas background_;
  Canvas canvas_;
  std::vector<Feature> near_;  // the rings of the features near the tile
  MapStyle nearStyle_;         // their styles, parallel to near_
};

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

TileCounts RenderTiles(const Options& options, GeoData& data) {
  const std::optional<Bounds> degrees = BoundsOf(data.features);
  if (degrees && !LooksLikeDegrees(*degrees)) {
    throw InputError(options.input + ": tiles need longitude and latitude in degrees; the data lies within " +
                     NumberText(degrees->minX) + "," + NumberText(degrees->minY) + "," + NumberText(degrees->maxX) +
                     "," + NumberText(degrees->maxY));
  }
  const std::unique_ptr<PyramidOutput> output = MakePyramidOutput(options);
  const std::vector<Extent> extents = ProjectFeatures(data.features);
  const std::vector<Tile> tiles = CandidateTiles(options, extents);
  // A renderer, and so a drawing context, per thread; no more threads than tiles.
  const size_t threads = std::clamp<size_t>(tiles.size(), 1, static_cast<size_t>(options.jobs));
  std::vector<TileRenderer> renderers;
  renderers.reserve(threads);
  for (size_t i = 0; i < threads; ++i) renderers.emplace_back(options, data.features, extents);
  std::vector<TileCounts> counts(renderers.size(), TileCounts{0, 0});
  Progress progress("tiles", tiles.size(), !options.quiet);
  // A sink per thread, as each may write at the same time as the others.
  std::vector<std::unique_ptr<TileSink>> sinks;
  for (size_t i = 0; i < threads; ++i) sinks.push_back(output->SinkForWorker(static_cast<int>(i)));
  std::mutex progressLock;
  RunOnThreads(static_cast<int>(threads), tiles.size(), [&](int thread, size_t tile) {
    const auto own = static_cast<size_t>(thread);
    ++(renderers[own].Render(tiles[tile], *sinks[own]) ? counts[own].written : counts[own].empty);
    const std::lock_guard lock(progressLock);
    progress.Advance(1);
  });
  for (const std::unique_ptr<TileSink>& sink : sinks) sink->Finish();
  output->Commit({ShownBounds(degrees), options.minZoom, options.maxZoom, Title(options), options.background});
  TileCounts total{0, 0};
  for (const TileCounts& own : counts) {
    total.written += own.written;
    total.empty += own.empty;
  }
  return total;
}

}  // namespace nivra::render

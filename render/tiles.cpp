#include "tiles.h"

#include "antimeridian.h"
#include "drawing.h"
#include "output_file.h"
#include "progress.h"
#include "pyramid_output.h"
#include "style.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <numeric>
#include <sstream>
#include <thread>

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

// Progress shared by the workers: which tile is next, how many are done.
struct SharedCounters {
  std::atomic<size_t> next{0};
  std::atomic<size_t> written{0};
  std::atomic<size_t> empty{0};
};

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
    DrawMap(near_, order, nearStyle_, TileView(tile), canvas_, false);
    if (IsBackgroundOnly(canvas_, background_)) return false;
    sink.Put(tile, canvas_);
    return true;
  }

 private:
  const std::vector<Feature>& features_;
  const std::vector<Extent>& extents_;
  MapStyle style_;
  Canvas background_;
  Canvas canvas_;
  std::vector<Feature> near_;  // the rings of the features near the tile
  MapStyle nearStyle_;         // their styles, parallel to near_
};

// Takes tiles from the shared counter until none is left.
void Work(TileRenderer& renderer, TileSink& sink, const std::vector<Tile>& tiles, SharedCounters& counters,
          Progress* progress) {
  for (size_t i; (i = counters.next.fetch_add(1)) < tiles.size();) {
    (renderer.Render(tiles[i], sink) ? counters.written : counters.empty).fetch_add(1);
    if (progress) progress->Advance(1);
  }
  sink.Finish();
}

class SharedMemory {
 public:
  SharedMemory() {
    void* memory = ::mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    counters_ = new (memory) SharedCounters;
  }
  ~SharedMemory() { ::munmap(counters_, sizeof(SharedCounters)); }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  SharedCounters& Counters() { return *counters_; }

 private:
  SharedCounters* counters_;
};

// Forks the workers; each dies with the parent.
std::vector<pid_t> StartWorkers(int count, TileRenderer& renderer, PyramidOutput& output,
                                const std::vector<Tile>& tiles, SharedCounters& counters) {
  std::vector<pid_t> workers;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) throw OutputError(std::string("cannot start a worker: ") + std::strerror(errno));
    if (pid > 0) {
      workers.push_back(pid);
      continue;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    int status = 0;
    try {
      Work(renderer, *output.SinkForWorker(i), tiles, counters, nullptr);
    } catch (const std::exception& error) {
      std::cerr << "nivrafill-render: " << error.what() << '\n';
      status = 1;
    }
    std::cerr.flush();
    ::_exit(status);
  }
  return workers;
}

// Waits for the workers, drawing progress meanwhile; false when one failed.
bool WaitForWorkers(std::vector<pid_t> workers, const SharedCounters& counters, Progress& progress) {
  bool allWell = true;
  size_t shown = 0;
  while (!workers.empty()) {
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, WNOHANG);
    if (done > 0) {
      std::erase(workers, done);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        allWell = false;
        for (const pid_t other : workers) ::kill(other, SIGTERM);
      }
      continue;
    }
    const size_t now = counters.written + counters.empty;
    progress.Advance(now - shown);
    shown = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return allWell;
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
  TileRenderer renderer(options, data.features, extents);
  SharedMemory shared;
  SharedCounters& counters = shared.Counters();
  Progress progress("tiles", tiles.size(), !options.quiet);
  if (options.jobs <= 1) {
    Work(renderer, *output->SinkForWorker(0), tiles, counters, &progress);
  } else if (!WaitForWorkers(StartWorkers(options.jobs, renderer, *output, tiles, counters), counters, progress)) {
    throw OutputError("a worker failed (its message is above)");
  }
  output->Commit({ShownBounds(degrees), options.minZoom, options.maxZoom, Title(options), options.background});
  return {counters.written, counters.empty};
}

}  // namespace nivra::render

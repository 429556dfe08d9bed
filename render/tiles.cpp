#include "tiles.h"

#include "antimeridian.h"
#include "progress.h"
#include "pyramid_output.h"
#include "thread_pool.h"
#include "tile_choice.h"
#include "tile_renderer.h"

#include <algorithm>
#include <mutex>

namespace nivra::render {

TileCounts RenderTiles(const Options& options, GeoData& data) {
  const std::optional<Bounds> degrees = BoundsOf(data.features);
  if (degrees && !LooksLikeDegrees(*degrees)) {
    throw InputError(options.input + ": tiles need longitude and latitude in degrees; the data lies within " +
                     CoordinateText(degrees->minX) + "," + CoordinateText(degrees->minY) + "," +
                     CoordinateText(degrees->maxX) + "," + CoordinateText(degrees->maxY));
  }
  const std::unique_ptr<PyramidOutput> output = MakePyramidOutput(options);
  const std::vector<Extent> extents = ProjectFeatures(data.features);
  const std::vector<Tile> tiles = CandidateTiles(options.minZoom, options.maxZoom, extents);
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
  output->Commit(DescribePyramid(options, degrees));
  TileCounts total{0, 0};
  for (const TileCounts& own : counts) {
    total.written += own.written;
    total.empty += own.empty;
  }
  return total;
}

}  // namespace nivra::render

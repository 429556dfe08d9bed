#include "tiles.h"

#include "progress.h"
#include "pyramid_output.h"
#include "thread_pool.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace nivra::render {
namespace {

// Meta-tiles of 4x4 tiles: few enough tasks to keep the pool's overhead
// small, enough to share them out evenly.
constexpr int kBlockSize = 4;

}  // namespace

TileCounts RenderTiles(const Options& options, GeoData& data) {
  return RenderTiles(PreparedTiles(options, std::move(data)));
}

TileCounts RenderTiles(const PreparedTiles& prepared) {
  const Options& options = prepared.options();
  const std::unique_ptr<PyramidOutput> output = MakePyramidOutput(options);
  const std::vector<TileBlock> blocks = prepared.Blocks(kBlockSize);
  // A renderer, and so a drawing context, per thread; no more threads than blocks.
  const size_t threads = std::clamp<size_t>(blocks.size(), 1, static_cast<size_t>(options.jobs));
  std::vector<TileRenderer> renderers;
  renderers.reserve(threads);
  for (size_t i = 0; i < threads; ++i) renderers.push_back(prepared.Renderer());
  std::vector<TileCounts> counts(threads, TileCounts{0, 0});
  Progress progress("tiles", prepared.Tiles().size(), !options.quiet);
  // A sink per thread, as each may write at the same time as the others.
  std::vector<std::unique_ptr<TileSink>> sinks;
  for (size_t i = 0; i < threads; ++i) sinks.push_back(output->SinkForWorker(static_cast<int>(i)));
  std::mutex progressLock;
  RunOnThreads(static_cast<int>(threads), blocks.size(), [&](int thread, size_t block) {
    const auto own = static_cast<size_t>(thread);
    const TileCounts drawn = RenderTileBlock(prepared, renderers[own], blocks[block], *sinks[own]);
    counts[own].written += drawn.written;
    counts[own].empty += drawn.empty;
    const std::lock_guard lock(progressLock);
    progress.Advance(drawn.written + drawn.empty);
  });
  for (const std::unique_ptr<TileSink>& sink : sinks) sink->Finish();
  output->Commit(prepared.Info());
  TileCounts total{0, 0};
  for (const TileCounts& own : counts) {
    total.written += own.written;
    total.empty += own.empty;
  }
  return total;
}

}  // namespace nivra::render

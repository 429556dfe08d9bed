#include "pyramid/render_tiles.h"

#include "support/progress.h"
#include "pyramid/make_output.h"
#include "support/thread_pool.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace nivra::render {
namespace {

// Meta-tiles of 4x4 tiles: few enough tasks to keep the pool's overhead
// small, enough to share them out evenly.
constexpr int kBlockSize = 4;

}  // namespace

TileCounts RenderTiles(const PreparedTiles& prepared, const PyramidSettings& settings, const Jobs& jobs,
                       const Checkpoint& checkpoint) {
  const std::unique_ptr<PyramidOutput> output = MakePyramidOutput(settings);
  const std::vector<TileBlock> blocks = prepared.Blocks(kBlockSize);
  // A renderer, and so a drawing context, per thread; no more threads than blocks.
  const size_t threads = std::clamp<size_t>(blocks.size(), 1, static_cast<size_t>(jobs.threads));
  std::vector<TileRenderer> renderers;
  renderers.reserve(threads);
  for (size_t i = 0; i < threads; ++i) renderers.push_back(prepared.Renderer());
  std::vector<TileCounts> counts(threads, TileCounts{0, 0});
  Progress progress("tiles", prepared.Tiles().size(), jobs.showProgress);
  // A sink per thread, as each may write at the same time as the others.
  std::vector<std::unique_ptr<TileSink>> sinks;
  for (size_t i = 0; i < threads; ++i) sinks.push_back(output->NewSink());
  std::mutex progressLock;
  RunOnThreads(static_cast<int>(threads), blocks.size(), [&](int thread, size_t block) {
    const auto own = static_cast<size_t>(thread);
    const TileCounts drawn = RenderTileBlock(prepared, renderers[own], blocks[block], *sinks[own], checkpoint);
    counts[own].written += drawn.written;
    counts[own].empty += drawn.empty;
    const std::lock_guard lock(progressLock);
    progress.Advance(drawn.written + drawn.empty);
  });
  for (const std::unique_ptr<TileSink>& sink : sinks) sink->Finish();
  output->Commit(DescribePyramid(prepared));
  TileCounts total{0, 0};
  for (const TileCounts& own : counts) {
    total.written += own.written;
    total.empty += own.empty;
  }
  return total;
}

}  // namespace nivra::render

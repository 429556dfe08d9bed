// Blocks of tiles drawn from one prepared source on threads at once, in this
// process, so that ThreadSanitizer sees the threads: the same tiles as one
// thread drawing every candidate in turn.
#include "images/png_writer.h"
#include "real_map.h"
#include "style/style.h"
#include "support/thread_pool.h"
#include "tiles/tile_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

namespace nivra::test {
namespace {

using namespace nivra::render;

using TileKey = std::tuple<int, int, int>;
using Pngs = std::map<TileKey, std::string>;

PreparedTiles PrepareCountries(const StyleSettings& style, ZoomRange zooms) {
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's input.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("tile_blocks_" + std::to_string(::getpid()) + ".geojson");
  // The unnamed stream closes at the end of this statement, so the whole file is on disk before
  // PreparedTiles reads it.
  std::ofstream(file) << CountriesAsGeoJson();
  PreparedTiles prepared({.input = file.string()}, style, zooms);
  std::filesystem::remove(file);
  return prepared;
}

// Gathers PNGs by z, x, y in a map the caller owns, along with its mutex; both must outlive the
// sink. Sinks made for different blocks share one map by sharing one lock.
class Collect : public TileSink {
 public:
  Collect(Pngs& pngs, std::mutex& lock) : pngs_(pngs), lock_(lock) {}
  // Encoding is done before PutPng takes the lock, so threads wait for each other only while
  // inserting.
  void Put(const Tile& tile, const Canvas& canvas) override { PutPng(tile, EncodePng(canvas, {})); }
  void PutPng(const Tile& tile, std::string_view png) override {
    const std::lock_guard guard(lock_);
    // emplace leaves an existing key alone and reports false, which is how a tile handed over by
    // two blocks shows up.
    EXPECT_TRUE(pngs_.emplace(TileKey{tile.z, tile.x, tile.y}, png).second) << "drawn twice";
  }
  void Finish() override {}

 private:
  Pngs& pngs_;
  std::mutex& lock_;
};

TEST(TileBlocks, OnTwoThreadsGiveTheTilesOfOneThreadTileByTile) {
  const PreparedTiles prepared = PrepareCountries({.outline = Rgb{0x40, 0x40, 0x40},
                                                   .colorBy = "name",
                                                   .pattern = "diagonal",
                                                   .patternWhere = PropertyMatch{"name", "Antarctica"}},
                                                  {0, 4});
  Pngs serial;
  std::mutex serialLock;
  Collect serialSink(serial, serialLock);
  TileRenderer one = prepared.Renderer();
  for (const Tile& tile : prepared.Tiles()) one.Render(tile, serialSink);
  // Keeps the comparison below from passing on empty or nearly empty maps.
  ASSERT_GT(serial.size(), 100u);
  for (const int size : {1, 4, 16}) {
    const std::vector<TileBlock> blocks = prepared.Blocks(size);
    Pngs threaded;
    std::mutex lock;
    // One renderer per thread, picked by the thread's number, so no renderer is used by two
    // threads at once.
    std::vector<TileRenderer> renderers;
    for (int i = 0; i < 2; ++i) renderers.push_back(prepared.Renderer());
    size_t drawn = 0;
    std::mutex countLock;
    RunOnThreads(2, blocks.size(), [&](int thread, size_t block) {
      Collect sink(threaded, lock);
      const TileCounts counts = RenderTileBlock(prepared, renderers[static_cast<size_t>(thread)], blocks[block], sink);
      const std::lock_guard guard(countLock);
      // Tiles with nothing on them count too, so the sum must reach the full number of candidates
      // whatever the block size.
      drawn += counts.written + counts.empty;
    });
    EXPECT_EQ(drawn, prepared.Tiles().size()) << "block size " << size;
    // Compared inside EXPECT_TRUE so that a failure does not print both maps' PNG bytes, as
    // EXPECT_EQ would.
    EXPECT_TRUE(threaded == serial) << "block size " << size;
  }
}

}  // namespace
}  // namespace nivra::test

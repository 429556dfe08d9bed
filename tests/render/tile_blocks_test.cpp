// Blocks of tiles drawn from one prepared source on threads at once, in this
// process, so that ThreadSanitizer sees the threads: the same tiles as one
// thread drawing every candidate in turn.
#include "geojson.h"
#include "options.h"
#include "png_writer.h"
#include "real_map.h"
#include "style.h"
#include "thread_pool.h"
#include "tile_blocks.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <map>
#include <mutex>
#include <tuple>

namespace nivra::test {
namespace {

using namespace nivra::render;

using TileKey = std::tuple<int, int, int>;
using Pngs = std::map<TileKey, std::string>;

Options TileOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {"nivrafill-render", "tiles", "in.geojson", "-o", "out", "--quiet"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : line) argv.push_back(argument.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

PreparedTiles PrepareCountries(const Options& options) {
  const std::string json = CountriesAsGeoJson();
  const std::string padded = json + std::string(simdjson::SIMDJSON_PADDING, ' ');
  return PreparedTiles(options, ParseGeoJson(std::string_view(padded.data(), json.size()), "countries",
                                             WantedProperties(options).Names()));
}

class Collect : public TileSink {
 public:
  Collect(Pngs& pngs, std::mutex& lock) : pngs_(pngs), lock_(lock) {}
  void Put(const Tile& tile, const Canvas& canvas) override { PutPng(tile, EncodePng(canvas, {})); }
  void PutPng(const Tile& tile, std::string_view png) override {
    const std::lock_guard guard(lock_);
    EXPECT_TRUE(pngs_.emplace(TileKey{tile.z, tile.x, tile.y}, png).second) << "drawn twice";
  }
  void Finish() override {}

 private:
  Pngs& pngs_;
  std::mutex& lock_;
};

TEST(TileBlocks, OnTwoThreadsGiveTheTilesOfOneThreadTileByTile) {
  const Options options = TileOptions({"--zoom", "0-4", "--color-by", "name", "--outline", "#404040", "--pattern",
                                       "diagonal", "--pattern-where", "name=Antarctica"});
  const PreparedTiles prepared = PrepareCountries(options);
  Pngs serial;
  std::mutex serialLock;
  Collect serialSink(serial, serialLock);
  TileRenderer one = prepared.Renderer();
  for (const Tile& tile : prepared.Tiles()) one.Render(tile, serialSink);
  ASSERT_GT(serial.size(), 100u);
  for (const int size : {1, 4, 16}) {
    const std::vector<TileBlock> blocks = prepared.Blocks(size);
    Pngs threaded;
    std::mutex lock;
    std::vector<TileRenderer> renderers;
    for (int i = 0; i < 2; ++i) renderers.push_back(prepared.Renderer());
    size_t drawn = 0;
    std::mutex countLock;
    RunOnThreads(2, blocks.size(), [&](int thread, size_t block) {
      Collect sink(threaded, lock);
      const TileCounts counts = RenderTileBlock(prepared, renderers[static_cast<size_t>(thread)], blocks[block], sink);
      const std::lock_guard guard(countLock);
      drawn += counts.written + counts.empty;
    });
    EXPECT_EQ(drawn, prepared.Tiles().size()) << "block size " << size;
    EXPECT_TRUE(threaded == serial) << "block size " << size;
  }
}

}  // namespace
}  // namespace nivra::test

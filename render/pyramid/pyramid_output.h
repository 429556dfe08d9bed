// Where a tile pyramid goes: a directory (DIR/z/x/y.png and a web map of
// them) or one MBTiles file. Each drawing thread writes through a sink of
// its own; the output is put together once all have finished.
#ifndef NIVRA_RENDER_PYRAMID_OUTPUT_H
#define NIVRA_RENDER_PYRAMID_OUTPUT_H

#include "tiles/tile_blocks.h"
#include "tiles/tile_sink.h"

#include <memory>
#include <string>

namespace nivra::render {

enum class PyramidFormat { kDirectory, kMbtiles };

// The output a pyramid goes to, and how its PNGs are compressed.
struct PyramidSettings {
  std::string output{};  // a directory, or a file NAME.mbtiles
  int compression = 6;
};

// The output's format, by its name.
PyramidFormat PyramidFormatOf(const std::string& output);

// What a pyramid's viewers are told about it.
struct PyramidInfo {
  Bounds degrees;  // the data's bounds, longitude and latitude, within Web Mercator's
  int minZoom;
  int maxZoom;
  std::string title;
  Rgb background;
};

PyramidInfo DescribePyramid(const PreparedTiles& prepared);

class PyramidOutput {
 public:
  virtual ~PyramidOutput() = default;
  // A sink for one thread, made before its first tile.
  virtual std::unique_ptr<TileSink> NewSink() = 0;
  // After every sink has finished; throws OutputError.
  virtual void Commit(const PyramidInfo& info) = 0;
};

}  // namespace nivra::render

#endif

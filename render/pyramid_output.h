// Where a tile pyramid goes: a directory (DIR/z/x/y.png and a web map of
// them) or one MBTiles file. Each worker process writes through a sink of
// its own; the output is put together once all have finished.
#ifndef NIVRA_RENDER_PYRAMID_OUTPUT_H
#define NIVRA_RENDER_PYRAMID_OUTPUT_H

#include "drawing.h"
#include "options.h"

#include <memory>
#include <string>
#include <string_view>

namespace nivra::render {

// Web Mercator's square world ends at this latitude.
inline constexpr double kMaxLatitude = 85.051128779806589;

// XYZ: y counts down from the north.
struct Tile {
  int z;
  int x;
  int y;
};

class TileSink {
 public:
  virtual ~TileSink() = default;
  // A 256x256 tile worth keeping; throws OutputError.
  virtual void Put(const Tile& tile, const Canvas& canvas) = 0;
  // The same tile already encoded (EncodePng), drawn elsewhere; throws OutputError.
  virtual void PutPng(const Tile& tile, std::string_view png) = 0;
  // All of this worker's tiles are in; throws OutputError.
  virtual void Finish() = 0;
};

// What a pyramid's viewers are told about it.
struct PyramidInfo {
  Bounds degrees;  // the data's bounds, longitude and latitude, within Web Mercator's
  int minZoom;
  int maxZoom;
  std::string title;
  Rgb background;
};

class PyramidOutput {
 public:
  virtual ~PyramidOutput() = default;
  // Called in the worker's own process, before its first tile.
  virtual std::unique_ptr<TileSink> SinkForWorker(int worker) = 0;
  // After every worker has finished; throws OutputError.
  virtual void Commit(const PyramidInfo& info) = 0;
};

// The output -o names; throws OutputError when it cannot be created.
std::unique_ptr<PyramidOutput> MakePyramidOutput(const Options& options);

}  // namespace nivra::render

#endif

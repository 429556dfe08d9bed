// Where a tile pyramid goes: a directory (DIR/z/x/y.png and a web map of
// them) or one MBTiles file. Each worker process writes through a sink of
// its own; the output is put together once all have finished.
#ifndef NIVRA_RENDER_PYRAMID_OUTPUT_H
#define NIVRA_RENDER_PYRAMID_OUTPUT_H

#include "canvas.h"
#include "options.h"
#include "web_mercator.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nivra::render {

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

// What the viewers are told of the pyramid of `degrees` (the data's bounds,
// none when there is no data) drawn as `options` say.
PyramidInfo DescribePyramid(const Options& options, const std::optional<Bounds>& degrees);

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

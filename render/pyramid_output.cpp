#include "pyramid_output.h"

#include "mbtiles.h"
#include "tile_directory.h"

namespace nivra::render {

std::unique_ptr<PyramidOutput> MakePyramidOutput(const Options& options) {
  return options.pyramidFormat == PyramidFormat::kMbtiles ? MakeMbtiles(options) : MakeTileDirectory(options);
}

}  // namespace nivra::render

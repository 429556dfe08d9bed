/*
 * Picks where a pyramid goes by the output's name: .mbtiles selects the single-file writer, any
 * other name a directory of tiles.
 */
#include "pyramid/make_output.h"

#include "pyramid/mbtiles.h"
#include "pyramid/tile_directory.h"

namespace nivra::render {

std::unique_ptr<PyramidOutput> MakePyramidOutput(const PyramidSettings& settings) {
  return PyramidFormatOf(settings.output) == PyramidFormat::kMbtiles ? MakeMbtiles(settings)
                                                                     : MakeTileDirectory(settings);
}

}  // namespace nivra::render

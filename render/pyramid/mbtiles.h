// A pyramid as one MBTiles 1.3 file (SQLite): every thread's tiles go into
// the output's temporary file in one transaction, with the metadata once all
// are done; the file replaces the target only then.
#ifndef NIVRA_RENDER_MBTILES_H
#define NIVRA_RENDER_MBTILES_H

#include "pyramid/pyramid_output.h"

namespace nivra::render {

std::unique_ptr<PyramidOutput> MakeMbtiles(const PyramidSettings& settings);

}  // namespace nivra::render

#endif

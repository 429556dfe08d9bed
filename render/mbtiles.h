// A pyramid as one MBTiles 1.3 file (SQLite): each worker writes its tiles
// into a part file of its own, and the parts go into the output in one
// transaction, with the metadata, once all are done; the file replaces the
// target only then.
#ifndef NIVRA_RENDER_MBTILES_H
#define NIVRA_RENDER_MBTILES_H

#include "pyramid_output.h"

namespace nivra::render {

std::unique_ptr<PyramidOutput> MakeMbtiles(const Options& options);

}  // namespace nivra::render

#endif

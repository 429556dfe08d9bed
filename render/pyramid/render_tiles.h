// A pyramid of Web-Mercator XYZ tiles, 256x256, into the output the
// settings name (see pyramid_output.h), drawn by several threads, each with
// a drawing context of its own.
#ifndef NIVRA_RENDER_RENDER_TILES_H
#define NIVRA_RENDER_RENDER_TILES_H

#include "pyramid/pyramid_output.h"
#include "support/thread_pool.h"
#include "tiles/tile_blocks.h"

namespace nivra::render {

// Throws OutputError when a file cannot be written (also from another
// thread), and what `checkpoint` throws: it is called by every thread
// between tiles, and once one throws no thread starts another block.
TileCounts RenderTiles(const PreparedTiles& prepared, const PyramidSettings& settings, const Jobs& jobs,
                       const Checkpoint& checkpoint = {});

}  // namespace nivra::render

#endif

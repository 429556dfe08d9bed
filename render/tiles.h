// A pyramid of Web-Mercator XYZ tiles, 256x256, into the output -o names
// (see pyramid_output.h), drawn by N threads, each with a drawing context of
// its own.
#ifndef NIVRA_RENDER_TILES_H
#define NIVRA_RENDER_TILES_H

#include "geo_data.h"
#include "options.h"
#include "tile_blocks.h"

namespace nivra::render {

// `data` in longitude and latitude (degrees); it is taken and projected.
// Throws InputError for data not in degrees, OutputError when a file cannot
// be written (also from another thread).
TileCounts RenderTiles(const Options& options, GeoData& data);

// The same from a source already prepared, on options.jobs threads.
TileCounts RenderTiles(const PreparedTiles& prepared);

}  // namespace nivra::render

#endif

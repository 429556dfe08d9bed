// A pyramid of Web-Mercator XYZ tiles, 256x256, into the output -o names
// (see pyramid_output.h), drawn by N threads, each with a drawing context of
// its own.
#ifndef NIVRA_RENDER_TILES_H
#define NIVRA_RENDER_TILES_H

#include "geo_data.h"
#include "options.h"

#include <cstddef>

namespace nivra::render {

struct TileCounts {
  size_t written;
  size_t empty;  // drawn but left as background: not written
};

// `data` in longitude and latitude (degrees); it is projected in place.
// Throws InputError for data not in degrees, OutputError when a file cannot
// be written (also from another thread).
TileCounts RenderTiles(const Options& options, GeoData& data);

}  // namespace nivra::render

#endif

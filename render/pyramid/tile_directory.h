// A pyramid as a directory: DIR/z/x/y.png, and DIR/index.html, a web map of
// them with Leaflet beside it (no network needed).
#ifndef NIVRA_RENDER_TILE_DIRECTORY_H
#define NIVRA_RENDER_TILE_DIRECTORY_H

#include "pyramid/pyramid_output.h"

namespace nivra::render {

std::unique_ptr<PyramidOutput> MakeTileDirectory(const PyramidSettings& settings);

}  // namespace nivra::render

#endif

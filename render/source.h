// The features to draw, read from the input the command line names and put
// in the CRS they are drawn in: the source's own or --t-srs's for images,
// longitude and latitude for tiles (which project them to Web Mercator).
#ifndef NIVRA_RENDER_SOURCE_H
#define NIVRA_RENDER_SOURCE_H

#include "geo_data.h"
#include "options.h"

namespace nivra::render {

// GeoJSON files go through the program's own reader, everything else (and
// GeoJSON asked for by layer or query) through OGR. Throws InputError.
GeoData ReadSource(const Options& options);

}  // namespace nivra::render

#endif

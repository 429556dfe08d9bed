// Coordinate reference systems as the renderer passes them around: WKT
// text, empty when unknown.
#ifndef NIVRA_RENDER_CRS_H
#define NIVRA_RENDER_CRS_H

#include <string>

namespace nivra::render {

// WGS 84 with longitude first, as GeoJSON (RFC 7946) has it.
std::string Wgs84Wkt();

}  // namespace nivra::render

#endif

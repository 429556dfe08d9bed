// Coordinate reference systems as the renderer passes them around: WKT
// text, empty when unknown; and the reprojection of read data.
#ifndef NIVRA_RENDER_CRS_H
#define NIVRA_RENDER_CRS_H

#include "data/geo_data.h"

#include <string>

namespace nivra::render {

// WGS 84 with longitude first, as GeoJSON (RFC 7946) has it.
std::string Wgs84Wkt();

// Moves every point of `data` from its CRS (data.crs) into `target`, any
// text GDAL takes (EPSG:3857, WKT, a PROJ string), longitude or easting
// first. Points that have no place there (a pole in Mercator) are dropped.
// Throws InputError when either CRS is unknown or no transformation exists.
void Reproject(GeoData& data, const std::string& target);

// The CRS as a .prj file beside a world file has it (ESRI's WKT).
std::string PrjText(const std::string& crs);

}  // namespace nivra::render

#endif

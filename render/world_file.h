// The world file (.pgw) that tells GIS programs where a PNG lies: pixel
// size, rotation terms and the world position of the top-left pixel's centre.
#ifndef NIVRA_RENDER_WORLD_FILE_H
#define NIVRA_RENDER_WORLD_FILE_H

#include "view.h"

#include <string>

namespace nivra::render {

std::string WorldFileText(const View& view);

// The .prj of longitude and latitude in WGS 84, in ESRI's WKT as GIS
// programs write it: GeoJSON's CRS, known without GDAL.
inline constexpr const char* kWgs84Prj =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

}  // namespace nivra::render

#endif

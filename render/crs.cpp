/*
 * Exports WGS 84 as WKT through GDAL, copying GDAL's buffer before it is freed.
 */
#include "crs.h"

#include <cpl_conv.h>
#include <ogr_spatialref.h>

namespace nivra::render {

std::string Wgs84Wkt() {
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  char* wkt = nullptr;
  wgs84.exportToWkt(&wkt);
  std::string text = wkt ? wkt : "";
  CPLFree(wkt);
  return text;
}

}  // namespace nivra::render

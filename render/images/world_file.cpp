#include "images/world_file.h"

#include "data/geo_data.h"
#include "gis/gis.h"
#include "support/output_file.h"

#include <cstdio>

namespace nivra::render {
namespace {

// The .prj of longitude and latitude in WGS 84, in ESRI's WKT as GIS
// programs write it: GeoJSON's CRS, known without GDAL.
constexpr const char* kWgs84Prj =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

void WriteText(const std::string& name, const std::string& text) {
  OutputFile file(name);
  std::fputs(text.c_str(), file.Stream());
  file.Commit();
}

// The name with its suffix (after the last dot) replaced.
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  const bool hasSuffix = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasSuffix ? name.substr(0, dot) : name) + suffix;
}

}  // namespace

std::string WorldFileText(const View& view) {
  // Pixel centres lie on whole device coordinates, so pixel (0, 0)'s centre
  // is where the view puts device (0, 0).
  char text[256];
  std::snprintf(text, sizeof text, "%.17g\n0\n0\n%.17g\n%.17g\n%.17g\n", 1 / view.scaleX, 1 / view.scaleY,
                -view.offsetX / view.scaleX, -view.offsetY / view.scaleY);
  return text;
}

void WriteWorldFile(const std::string& png, const View& view, const std::string& crs,
                    const std::optional<Bounds>& dataBounds) {
  WriteText(WithSuffix(png, ".pgw"), WorldFileText(view));
  const std::string prj = !crs.empty()                    ? Gis().prjText(crs)
                          : TakenAsWgs84(crs, dataBounds) ? std::string(kWgs84Prj)
                                                          : std::string();
  if (!prj.empty()) WriteText(WithSuffix(png, ".prj"), prj);
}

}  // namespace nivra::render

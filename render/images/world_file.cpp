#include "images/world_file.h"

#include "data/geo_data.h"
#include "gis/gis.h"
#include "support/output_file.h"

#include <cstdio>
#include <vector>

namespace nivra::render {
namespace {

// The .prj of longitude and latitude in WGS 84, in ESRI's WKT as GIS
// programs write it: GeoJSON's CRS, known without GDAL.
constexpr const char* kWgs84Prj =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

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

void CommitPng(OutputFile& png, const std::optional<Placement>& placement) {
  const std::string name = png.Target().string();
  const std::string worldName = WithSuffix(name, ".pgw");
  const std::string prjName = WithSuffix(name, ".prj");
  std::string prj;
  if (placement) {
    const std::string& crs = placement->crs;
    prj = !crs.empty()                               ? Gis().prjText(crs)
          : TakenAsWgs84(crs, placement->dataBounds) ? std::string(kWgs84Prj)
                                                     : std::string();
  }
  std::optional<OutputFile> world;
  std::optional<OutputFile> projection;
  std::vector<OutputFile*> together;
  std::vector<std::filesystem::path> stale;
  if (placement) {
    std::fputs(WorldFileText(placement->view).c_str(), world.emplace(worldName).Stream());
    together.push_back(&*world);
  } else {
    stale.push_back(worldName);
  }
  if (!prj.empty()) {
    std::fputs(prj.c_str(), projection.emplace(prjName).Stream());
    together.push_back(&*projection);
  } else {
    stale.push_back(prjName);
  }
  together.push_back(&png);
  CommitTogether(together, stale);
}

}  // namespace nivra::render

/*
 * Turns CRS text into GDAL objects and back into WKT, and moves polygon data between CRSs.
 * Reproject parses both texts, rewrites data.crs, then rebuilds each feature's shape ring by ring
 * and removes the features left without a ring. The texts it is given pass through one helper that
 * fixes the axis order, so x is longitude or easting on both sides of a transformation.
 */
#include "gis/crs.h"

#include "gis/gdal_session.h"

#include <cpl_conv.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <memory>

namespace nivra::render {
namespace {

// Longitude, easting first, whatever the authority says.
OGRSpatialReference Crs(const std::string& text, const std::string& role) {
  OGRSpatialReference crs;
  // Cleared first, or an older message could be quoted as the reason for this failure.
  CPLErrorReset();
  if (text.empty() || crs.SetFromUserInput(text.c_str()) != OGRERR_NONE) {
    throw InputError(role + ": not a CRS GDAL knows: " + GdalError(text.empty() ? "none given" : text));
  }
  crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return crs;
}

std::string Wkt(const OGRSpatialReference& crs, const char* format) {
  char* wkt = nullptr;
  const char* const options[] = {format, nullptr};
  crs.exportToWkt(&wkt, options);
  std::string text = wkt ? wkt : "";
  // GDAL allocates the text and the caller frees it, hence the copy; a null result becomes an
  // empty string.
  CPLFree(wkt);
  return text;
}

// The ring's points moved, those without a place dropped; false when too
// few are left for a ring.
void ReprojectShape(OGRCoordinateTransformation& transform, Shape& shape) {
  Shape moved;
  std::vector<double> x;
  std::vector<double> y;
  size_t start = 0;
  for (const int32_t count : shape.ringCounts) {
    x.clear();
    y.clear();
    for (int32_t i = 0; i < count; ++i) {
      x.push_back(shape.points[start + i].X);
      y.push_back(shape.points[start + i].Y);
    }
    start += static_cast<size_t>(count);
    std::vector<int> placed(x.size());
    // Transforms x and y in place and sets one flag a point in placed, so one bad point does not
    // cost the whole ring.
    transform.Transform(x.size(), x.data(), y.data(), nullptr, placed.data());
    const size_t before = moved.points.size();
    for (size_t i = 0; i < x.size(); ++i) {
      if (placed[i] && std::isfinite(x[i]) && std::isfinite(y[i])) moved.points.push_back({x[i], y[i]});
    }
    const auto kept = static_cast<int32_t>(moved.points.size() - before);
    if (kept >= 3) {
      moved.ringCounts.push_back(kept);
    } else {
      // Takes back the one or two points already added, so that the counts in ringCounts still add
      // up to the number of points.
      moved.points.resize(before);
    }
  }
  shape = std::move(moved);
}

}  // namespace

std::string Wgs84Wkt() {
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  return Wkt(wgs84, "FORMAT=WKT2_2018");
}

void Reproject(GeoData& data, const std::string& target) {
  const OGRSpatialReference from = Crs(data.crs, "the source's CRS");
  const OGRSpatialReference to = Crs(target, "--t-srs");
  data.crs = Wkt(to, "FORMAT=WKT2_2018");
  // The coordinates already fit; only the CRS text has been rewritten as WKT2.
  if (from.IsSame(&to)) return;
  CPLErrorReset();
  const std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&from, &to));
  if (!transform) throw InputError("cannot reproject: " + GdalError("no transformation between the two CRSs"));
  for (Feature& feature : data.features) ReprojectShape(*transform, feature.shape);
  std::erase_if(data.features, [](const Feature& feature) { return feature.shape.RingCount() == 0; });
}

std::string PrjText(const std::string& crs) { return Wkt(Crs(crs, "the CRS"), "FORMAT=WKT1_ESRI"); }

}  // namespace nivra::render

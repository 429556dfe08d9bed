#include "source.h"

#include "antimeridian.h"
#include "geojson.h"
#include "gis.h"
#include "input_text.h"
#include "progress.h"
#include "style.h"

#include <cctype>

namespace nivra::render {
namespace {

// Longitude and latitude: the CRS tiles are cut from.
constexpr const char* kTileSourceCrs = "EPSG:4326";

bool IsGeoJsonFile(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.ends_with(".geojson") || lower.ends_with(".json");
}

// The program's own reader: faster than OGR on GeoJSON, and one pass: the
// file is mapped, and each feature is parsed as the pass reaches it.
GeoData ReadGeoJson(const Options& options) {
  InputText input(options.input);
  Progress progress("reading", input.Text().size(), !options.quiet);
  size_t reported = 0;
  return ParseGeoJson(input.Text(), options.input, WantedProperties(options).Names(), [&](size_t parsed) {
    progress.Advance(parsed - reported);
    reported = parsed;
    input.Release(parsed);
  });
}

bool InDegrees(const GeoData& data) {
  const std::optional<Bounds> bounds = BoundsOf(data.features);
  return bounds && LooksLikeDegrees(*bounds);
}

// Data without a CRS is taken as degrees when its bounds fit, as GeoJSON
// is; tiles refuse it otherwise (RenderTiles says why).
void PlaceInDrawingCrs(const Options& options, GeoData& data) {
  const std::optional<std::string> target =
      options.tiles ? std::optional<std::string>(kTileSourceCrs) : options.targetCrs;
  if (!target) return;
  if (data.crs.empty()) {
    if (!InDegrees(data)) {
      if (options.tiles) return;
      throw InputError(options.input + ": --t-srs needs the source's CRS, and it has none");
    }
    if (options.tiles) return;  // already there
    data.crs = Gis().wgs84Wkt();
  }
  Gis().reproject(data, *target);
}

}  // namespace

GeoData ReadSource(const Options& options) {
  const bool ownReader = IsGeoJsonFile(options.input) && !options.layer && !options.where && !options.sql;
  GeoData data = ownReader ? ReadGeoJson(options)
                           : Gis().readVectorSource({options.input, options.layer, options.where, options.sql},
                                                    WantedProperties(options).Names());
  PlaceInDrawingCrs(options, data);
  return data;
}

}  // namespace nivra::render

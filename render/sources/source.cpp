#include "sources/source.h"

#include "sources/antimeridian.h"
#include "sources/geojson.h"
#include "gis/gis.h"
#include "sources/input_text.h"
#include "support/file_names.h"
#include "support/progress.h"

namespace nivra::render {
namespace {

// Longitude and latitude: the CRS tiles are cut from.
constexpr const char* kTileSourceCrs = "EPSG:4326";

bool IsGeoJsonFile(const std::string& name) { return HasSuffix(name, ".geojson") || HasSuffix(name, ".json"); }

// The program's own reader: faster than OGR on GeoJSON, and one pass: the
// file is mapped, and each feature is parsed as the pass reaches it.
GeoData ReadGeoJson(const SourceQuery& query, const PropertyQuery& wanted) {
  InputText input(query.input);
  Progress progress("reading", input.Text().size(), query.showProgress);
  size_t reported = 0;
  GeoData data;
  try {
    data = ParseGeoJson(input.Text(), query.input, wanted.Names(), [&](size_t parsed) {
      progress.Advance(parsed - reported);
      reported = parsed;
      input.Release(parsed);
    });
  } catch (...) {
    input.CheckWhole();  // a file cut short fails its parse: say why instead
    throw;
  }
  input.CheckWhole();
  return data;
}

// Data without a CRS is taken as degrees when its bounds fit, as GeoJSON
// is; tiles refuse it otherwise (PreparedTiles says why).
void PlaceInDrawingCrs(const SourceQuery& query, GeoData& data) {
  const std::optional<std::string> target =
      query.forTiles ? std::optional<std::string>(kTileSourceCrs) : query.targetCrs;
  if (!target) return;
  if (data.crs.empty()) {
    if (!TakenAsWgs84(data.crs, data.bounds)) {
      if (query.forTiles) return;
      throw InputError(query.input + ": --t-srs needs the source's CRS, and it has none");
    }
    if (query.forTiles) return;  // already there
    data.crs = Gis().wgs84Wkt();
  }
  Gis().reproject(data, *target);
  data.bounds = BoundsOf(data.features);
}

}  // namespace

GeoData ReadSource(const SourceQuery& query, const PropertyQuery& wanted) {
  const bool ownReader = IsGeoJsonFile(query.input) && !query.layer && !query.where && !query.sql;
  GeoData data = ownReader ? ReadGeoJson(query, wanted)
                           : Gis().readVectorSource({query.input, query.layer, query.where, query.sql}, wanted.Names());
  data.bounds = BoundsOf(data.features);
  PlaceInDrawingCrs(query, data);
  data.ringsCut =
      SplitFeaturesAtAntimeridian(query.antimeridian, data.bounds && LooksLikeDegrees(*data.bounds), data.features);
  if (data.ringsCut > 0) data.bounds = BoundsOf(data.features);
  return data;
}

}  // namespace nivra::render

// Reads the polygons of any vector source OGR opens (a file, a directory, a
// PostGIS connection "PG:..."), one layer or the result of the user's SQL,
// in the source's own CRS.
#ifndef NIVRA_RENDER_OGR_READER_H
#define NIVRA_RENDER_OGR_READER_H

#include "data/geo_data.h"

#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

// As gdal_rasterize takes them: the layer by name, or the user's own SQL,
// and an attribute filter.
struct VectorQuery {
  std::string source;
  std::optional<std::string> layer;
  std::optional<std::string> where;
  std::optional<std::string> sql;
};

// Curves are linearised; other geometry types are counted as skipped.
// Throws InputError, one line naming what failed.
GeoData ReadVectorSource(const VectorQuery& query, const std::vector<std::string>& wantedProperties);

}  // namespace nivra::render

#endif

// The features to draw, read from the source a query names and put in the
// CRS they are drawn in: the source's own or the query's for images,
// longitude and latitude for tiles (which project them to Web Mercator).
#ifndef NIVRA_RENDER_SOURCE_H
#define NIVRA_RENDER_SOURCE_H

#include "data/geo_data.h"
#include "sources/antimeridian.h"

#include <optional>
#include <string>

namespace nivra::render {

// What a run reads.
struct SourceQuery {
  std::string input{};                     // a GeoJSON file, or any vector source OGR opens
  std::optional<std::string> layer{};      // OGR: the layer read (default: the only one)
  std::optional<std::string> where{};      // OGR: the user's attribute filter
  std::optional<std::string> sql{};        // OGR: the user's query, read instead of a layer
  std::optional<std::string> targetCrs{};  // images: drawn in this CRS; none: the source's own
  bool forTiles = false;                   // longitude and latitude, whatever targetCrs says
  Antimeridian antimeridian = Antimeridian::kAuto;
  bool showProgress = false;
};

// GeoJSON files go through the program's own reader, everything else (and
// GeoJSON asked for by layer or query) through OGR, with the properties
// `wanted` names. The features are placed in the drawing CRS and cut at the
// antimeridian as the query says; `bounds` and `ringsCut` tell the result.
// Throws InputError.
GeoData ReadSource(const SourceQuery& query, const PropertyQuery& wanted);

}  // namespace nivra::render

#endif

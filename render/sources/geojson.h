// Reads the polygons of a GeoJSON document (RFC 7946) into the form the
// library's polygon calls take.
#ifndef NIVRA_RENDER_GEOJSON_H
#define NIVRA_RENDER_GEOJSON_H

#include "data/geo_data.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nivra::render {

// Told how many bytes of the text have been parsed, now and then.
using ParseProgress = std::function<void(size_t parsed)>;

// `json` must be followed by SIMDJSON_PADDING readable bytes; a UTF-8
// byte-order mark at its start is skipped. The features of a
// FeatureCollection are parsed one at a time. `name` prefixes error
// messages; throws InputError.
GeoData ParseGeoJson(std::string_view json, const std::string& name, const std::vector<std::string>& wantedProperties,
                     const ParseProgress& progress = {});

struct TextPosition {
  size_t line;    // from 1
  size_t column;  // from 1, in bytes
};

// The line and column of a byte offset (an offset past the end gives the
// position just after the last byte).
TextPosition PositionOf(std::string_view text, size_t offset);

}  // namespace nivra::render

#endif

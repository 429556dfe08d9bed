// Reads the polygons of a GeoJSON document (RFC 7946) into the form the
// library's polygon calls take.
#ifndef NIVRA_RENDER_GEOJSON_H
#define NIVRA_RENDER_GEOJSON_H

#include <nivrafill.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nivra::render {

// All rings of one feature, every polygon's exterior and holes alike: the
// even-odd fill makes holes of the rings inside others.
struct Shape {
  std::vector<WorldPoint> points;
  std::vector<int32_t> ringCounts;

  int32_t RingCount() const { return static_cast<int32_t>(ringCounts.size()); }
};

struct Feature {
  size_t index;  // position in the FeatureCollection; 0 for a lone feature or geometry
  Shape shape;
  // The requested properties' values, in the order asked for; strings as
  // they are, other values as JSON text; empty when absent or null.
  std::vector<std::optional<std::string>> properties;
};

struct GeoData {
  std::vector<Feature> features;               // those with at least one ring
  std::map<std::string, size_t> skippedTypes;  // geometry type -> count not drawn
  std::string crs;                             // WKT of the coordinates' CRS; empty when unknown
};

// Input that cannot be drawn; what() says where: file:line:column for
// malformed JSON; for bad GeoJSON the feature's line, index and id (or its
// first property).
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

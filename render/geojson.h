// Reads the polygons of a GeoJSON document (RFC 7946) into the form the
// library's polygon calls take.
#ifndef NIVRA_RENDER_GEOJSON_H
#define NIVRA_RENDER_GEOJSON_H

#include <nivrafill.h>

#include <simdjson.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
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
};

// Input that cannot be drawn; what() says where: file:line:column for
// malformed JSON, the feature index for bad GeoJSON.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file, padded as the parser needs it; throws InputError.
simdjson::padded_string LoadFile(const std::filesystem::path& file);

// `name` prefixes error messages; throws InputError.
GeoData ParseGeoJson(const simdjson::padded_string& json, const std::string& name,
                     const std::vector<std::string>& wantedProperties);

struct TextPosition {
  size_t line;    // from 1
  size_t column;  // from 1, in bytes
};

// The line and column of a byte offset (an offset past the end gives the
// position just after the last byte).
TextPosition PositionOf(std::string_view text, size_t offset);

}  // namespace nivra::render

#endif

// The features a source reads, whatever it is (GeoJSON, OGR): each one's
// rings and the properties the style asked for.
#ifndef NIVRA_RENDER_GEO_DATA_H
#define NIVRA_RENDER_GEO_DATA_H

#include "data/geometry.h"

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivra::render {

struct Feature {
  size_t index;  // position in the FeatureCollection; 0 for a lone feature or geometry
  Shape shape;
  // The values of a PropertyQuery's names, read in its order (look them up
  // by name: PropertyQuery::ValueOf); strings as they are, other values as
  // JSON text; empty when absent or null.
  std::vector<std::optional<std::string>> properties;
};

// The feature properties a run reads, each once, asked for and looked up by
// name: the readers are given Names() and fill Feature::properties in their
// order.
class PropertyQuery {
 public:
  void Add(const std::string& name);
  const std::vector<std::string>& Names() const { return names_; }
  // The feature's value of `name`, which must have been added.
  const std::optional<std::string>& ValueOf(const Feature& feature, const std::string& name) const;

 private:
  std::vector<std::string> names_;
};

struct GeoData {
  std::vector<Feature> features;               // those with at least one ring
  std::map<std::string, size_t> skippedTypes;  // geometry type -> count not drawn
  std::string crs;                             // WKT of the coordinates' CRS; empty when unknown
  std::optional<Bounds> bounds;                // of the features (BoundsOf), as read and placed
  size_t ringsCut = 0;                         // at the antimeridian
};

// Data without a CRS whose bounds lie in degrees is longitude and latitude
// on WGS 84, as GeoJSON is.
bool TakenAsWgs84(const std::string& crs, const std::optional<Bounds>& bounds);

// Input that cannot be drawn; what() says where: file:line:column for
// malformed JSON; for bad GeoJSON the feature's line, index and id (or its
// first property).
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Nothing when no feature has a point.
std::optional<Bounds> BoundsOf(const std::vector<Feature>& features);

}  // namespace nivra::render

#endif

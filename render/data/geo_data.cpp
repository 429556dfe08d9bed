/*
 * Joins the boxes of single features into one for the data, and keeps the list of property names
 * that gives each value its place. A feature's values must be read after the last name is added,
 * or a lookup would index past their end.
 */
#include "data/geo_data.h"

#include <algorithm>
#include <cassert>

namespace nivra::render {

bool TakenAsWgs84(const std::string& crs, const std::optional<Bounds>& bounds) {
  return crs.empty() && bounds && LooksLikeDegrees(*bounds);
}

std::optional<Bounds> BoundsOf(const std::vector<Feature>& features) {
  std::optional<Bounds> bounds;
  for (const Feature& feature : features) {
    const std::optional<Bounds> own = BoundsOf(feature.shape);
    if (!own) continue;
    if (!bounds) bounds = own;
    bounds->minX = std::min(bounds->minX, own->minX);
    bounds->minY = std::min(bounds->minY, own->minY);
    bounds->maxX = std::max(bounds->maxX, own->maxX);
    bounds->maxY = std::max(bounds->maxY, own->maxY);
  }
  return bounds;
}

void PropertyQuery::Add(const std::string& name) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
}

const std::optional<std::string>& PropertyQuery::ValueOf(const Feature& feature, const std::string& name) const {
  const auto place = std::find(names_.begin(), names_.end(), name);
  assert(place != names_.end());
  // With names a and b, asking for b finds place 1 and returns properties[1].
  return feature.properties[static_cast<size_t>(place - names_.begin())];
}

}  // namespace nivra::render

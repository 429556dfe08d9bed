/*
 * Joins the boxes of the features' shapes into one; shapes without a box are passed over, and the
 * result is empty when none has one.
 */
#include "geo_data.h"

#include <algorithm>

namespace nivra::render {

std::optional<Bounds> BoundsOf(const std::vector<Feature>& features) {
  std::optional<Bounds> bounds;
  for (const Feature& feature : features) {
    const std::optional<Bounds> own = BoundsOf(feature.shape);
    if (!own) continue;
    // The first box found is the starting value, so no made-up limits can leak into the result.
    if (!bounds) bounds = own;
    bounds->minX = std::min(bounds->minX, own->minX);
    bounds->minY = std::min(bounds->minY, own->minY);
    bounds->maxX = std::max(bounds->maxX, own->maxX);
    bounds->maxY = std::max(bounds->maxY, own->maxY);
  }
  return bounds;
}

}  // namespace nivra::render

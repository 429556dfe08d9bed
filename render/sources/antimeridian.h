// Rings that cross the antimeridian, as converters such as topo2geo write
// them: an edge from 179.9 to -179.9 degrees means a step of 0.2 across the
// line, not a band across the whole map. Such rings are made continuous and
// cut into their pieces inside -180..180; rings around a pole are closed
// along it.
#ifndef NIVRA_RENDER_ANTIMERIDIAN_H
#define NIVRA_RENDER_ANTIMERIDIAN_H

#include "data/geo_data.h"
#include "data/geometry.h"

#include <vector>

namespace nivra::render {

// Whether rings whose edges jump by more than half the globe are cut at
// +-180: kAuto cuts them when all the data lies in degrees.
enum class Antimeridian { kAuto, kSplit, kKeep };

// Replaces each ring that has an edge longer than 180 degrees of longitude by
// its pieces; other rings stay as they are. Returns the number of rings cut.
size_t SplitAtAntimeridian(Shape& shape);

// SplitAtAntimeridian on every feature, as `mode` says (kAuto: when
// `inDegrees`, see LooksLikeDegrees); the rings cut.
size_t SplitFeaturesAtAntimeridian(Antimeridian mode, bool inDegrees, std::vector<Feature>& features);

}  // namespace nivra::render

#endif

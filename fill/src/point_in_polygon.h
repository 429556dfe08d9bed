// Even-odd point-in-polygon test in world coordinates.
#pragma once

#include "polygon_input.h"

namespace nivrafill {

bool PointInPolygon(double x, double y, const PolygonInput& poly);

}  // namespace nivrafill

// Ordered 8x8 dither of a whole bitmap to eight colours.
#pragma once

#include "raster_target.h"

namespace nivrafill {

void Dither(const RasterTarget& target);

}  // namespace nivrafill

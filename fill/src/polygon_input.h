// The polygon argument of fills, strokes and the point test, as given.
#pragma once

#include <cstdint>

#include "nivrafill.h"

namespace nivrafill {

// Rings packed one after another, ring 0 first, each taking max(count, 1)
// points.
struct PolygonInput {
  const WorldPoint* Points;
  const int32_t* RingCounts;
  int32_t RingCount;
};

}  // namespace nivrafill

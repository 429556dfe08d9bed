// One-pixel outlines: every segment of every ring drawn by itself, one run
// per row.
#pragma once

#include <vector>

#include "device_coords.h"
#include "ring_segments.h"
#include "run_output.h"

namespace nivrafill {

// ring is the buffer the rings are converted into.
void Stroke(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring, RunOutput& output);

}  // namespace nivrafill

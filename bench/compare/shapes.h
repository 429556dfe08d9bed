// Shapes the benchmarks make, in canvas coordinates (an identity view).
#ifndef NIVRA_BENCH_SHAPES_H
#define NIVRA_BENCH_SHAPES_H

#include <cstdint>
#include <vector>

#include "scene.h"

namespace nivra::bench {

// A star around the canvas centre whose points alternate between two radii
// 16 pixels apart: the rows of each edge stay few, its vertices many.
Polygon Star(int32_t side, int32_t vertices);

// Triangles whose corners lie within 12 pixels of a random centre, the same
// on every run.
std::vector<Polygon> RandomTriangles(int32_t side, int32_t count);

}  // namespace nivra::bench

#endif

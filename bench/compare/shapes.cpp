/*
 * Builds synthetic polygons of one ring each, stars by formula and triangles from a fixed random
 * seed.
 */
#include "shapes.h"

#include <cmath>
#include <numbers>
#include <random>

namespace nivra::bench {

Polygon Star(int32_t side, int32_t vertices) {
  const double centre = side / 2.0;
  const double outer = side * 0.48;
  const double inner = outer - 16;
  Polygon star;
  for (int32_t i = 0; i < vertices; ++i) {
    const double angle = 2 * std::numbers::pi * i / vertices;
    // Even points lie on the outer radius, odd ones on the inner: 1966.08 and 1950.08 for a side
    // of 4096.
    const double radius = i % 2 ? inner : outer;
    star.points.push_back({centre + radius * std::cos(angle), centre + radius * std::sin(angle)});
  }
  star.ringCounts.push_back(vertices);
  return star;
}

std::vector<Polygon> RandomTriangles(int32_t side, int32_t count) {
  std::mt19937 random(2026);
  // Centres stay 12 from each edge because an offset adds up to 12 either way, which keeps corners
  // between 0 and side.
  std::uniform_real_distribution<double> centre(12, side - 12);
  std::uniform_real_distribution<double> offset(-12, 12);
  std::vector<Polygon> triangles(count);
  for (Polygon& triangle : triangles) {
    const WorldPoint middle{centre(random), centre(random)};
    for (int corner = 0; corner < 3; ++corner) {
      triangle.points.push_back({middle.X + offset(random), middle.Y + offset(random)});
    }
    triangle.ringCounts.push_back(3);
  }
  return triangles;
}

}  // namespace nivra::bench

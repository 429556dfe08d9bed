// Random shapes of every kind of part, for the binding's tests.
#ifndef NIVRAFILL_TESTS_BINDING_RANDOM_SHAPES_H
#define NIVRAFILL_TESTS_BINDING_RANDOM_SHAPES_H

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "polygon_runs.h"

namespace nivrafill::binding {

inline const Library kLibrary{Nivra_CreateContext, Nivra_DestroyContext, Nivra_SetPixelRule,
                              Nivra_InitBitmap,    Nivra_SetMatrix,      Nivra_FillPolygonRuns};

inline void AddPart(PartsBlock& block, PartKind kind, std::vector<WorldPoint> points) {
  block.Points.insert(block.Points.end(), points.begin(), points.end());
  block.Counts.push_back(static_cast<int32_t>(points.size()));
  block.Kinds.push_back(kind);
}

// A closed ring of `size` random points within `reach` of a random centre.
inline std::vector<WorldPoint> RandomRing(std::mt19937& random, int size, double reach = 260) {
  std::uniform_real_distribution<double> x(-10, 250), y(-10, 200), offset(-reach, reach);
  const WorldPoint centre{x(random), y(random)};
  std::vector<WorldPoint> ring;
  for (int i = 0; i < size; ++i) {
    ring.push_back(
        {std::clamp(centre.X + offset(random), -10.0, 250.0), std::clamp(centre.Y + offset(random), -10.0, 200.0)});
  }
  ring.push_back(ring.front());
  return ring;
}

// Shapes in turn: a polygon, a polygon with a hole and a line, one skipped;
// their points lie in [-10, 250] x [-10, 200], each ring's within `reach`
// of its centre.
inline std::unique_ptr<PartsBlock> RandomBlock(std::mt19937& random, int shapes, double reach = 260) {
  auto block = std::make_unique<PartsBlock>();
  for (int s = 0; s < shapes; ++s) {
    switch (s % 3) {
      case 0:
        AddPart(*block, kExterior, RandomRing(random, 9, reach));
        block->ShapeParts.push_back(1);
        break;
      case 1:
        AddPart(*block, kExterior, RandomRing(random, 6, reach));
        AddPart(*block, kHole, RandomRing(random, 4, reach));
        AddPart(*block, kLine, RandomRing(random, 3, reach));
        block->ShapeParts.push_back(3);
        break;
      default:
        block->ShapeParts.push_back(-1);
    }
  }
  return block;
}

}  // namespace nivrafill::binding

#endif

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "active_edge_scan.h"
#include "crossing_scan.h"
#include "edge_table.h"

namespace nivrafill {
namespace {

// Rings of many short steps, as on a map, and of long jumps across the
// target and beyond it: crowded rows, edges leaving the columns, vertices
// on one row.
std::vector<WorldPoint> RandomRings(std::mt19937& rng, double width, double height, std::vector<int32_t>& counts) {
  std::uniform_real_distribution<double> x(-0.2 * width, 1.2 * width), y(-0.2 * height, 1.2 * height);
  std::uniform_real_distribution<double> step(-3, 3);
  std::vector<WorldPoint> points;
  counts.clear();
  for (int r = 1 + rng() % 4; r > 0; --r) {
    const int n = 3 + rng() % 300;
    const bool wander = rng() % 3 != 0;
    WorldPoint at{x(rng), y(rng)};
    for (int i = 0; i < n; ++i) {
      points.push_back(at);
      at = wander ? WorldPoint{at.X + step(rng), at.Y + std::round(step(rng))} : WorldPoint{x(rng), y(rng)};
    }
    counts.push_back(n);
  }
  return points;
}

// Both scans read the same edges of the same rings and must paint the same
// pixels: the crossing scan is chosen only by how many and how short the
// edges are, so each would otherwise hide the other's faults.
TEST(FillScans, CrossingsAndActiveEdgesPaintTheSamePixels) {
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t width = 2 + rng() % 300, height = 2 + rng() % 200;
    std::vector<int32_t> counts;
    const std::vector<WorldPoint> points = RandomRings(rng, width, height, counts);
    const PolygonInput poly{points.data(), counts.data(), static_cast<int32_t>(counts.size())};
    const ViewTransform view{1, 1, 0.25 * (trial % 3), -0.25 * (trial % 2)};

    std::vector<uint8_t> byCrossings(size_t(3) * width * height, 0), byActiveEdges = byCrossings;
    DrawingState state;
    state.Pen.Set(0xA0B0C0);
    PaintCaches caches;
    std::vector<DevicePoint> ring;
    EdgeTable table;
    {
      state.Target = RasterTarget{byCrossings.data(), width, height, 3 * width};
      RunOutput output(state, caches);
      table.Read(poly, view, ring, output, true);
      CrossingScan().Scan(table.Edges(), table.Horizontals(), output);
    }
    {
      state.Target = RasterTarget{byActiveEdges.data(), width, height, 3 * width};
      RunOutput output(state, caches);
      table.Read(poly, view, ring, output, false);
      ActiveEdgeScan().Scan(table.Edges(), output);
    }
    ASSERT_TRUE(byCrossings == byActiveEdges) << "trial " << trial << ", " << width << "x" << height;
  }
}

}  // namespace
}  // namespace nivrafill

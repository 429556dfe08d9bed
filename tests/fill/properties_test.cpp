// Properties that must hold for any polygon, checked on random ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "canvas.h"

namespace filltest {
namespace {

constexpr int32_t kWidth = 64, kHeight = 48;

// Random rings around and partly outside the target, vertices on whole,
// half and arbitrary positions (rounding ties matter).
Polygon RandomPolygon(std::mt19937& rng) {
  std::uniform_int_distribution<int> rings(1, 3), points(1, 9), kind(0, 2);
  std::uniform_real_distribution<double> xs(-10, kWidth + 10), ys(-10, kHeight + 10);
  Polygon p;
  for (int r = rings(rng); r > 0; --r) {
    std::vector<WorldPoint> ring;
    for (int n = points(rng); n > 0; --n) {
      double x = xs(rng), y = ys(rng);
      if (const int k = kind(rng); k == 0) {
        x = std::round(x), y = std::round(y);
      } else if (k == 1) {
        x = std::floor(x) + 0.5, y = std::floor(y) + 0.5;
      }
      ring.push_back({x, y});
    }
    p.AddRing(ring);
  }
  return p;
}

double SegmentDistance(double px, double py, const WorldPoint& a, const WorldPoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 == 0 ? 0 : std::clamp(((px - a.X) * dx + (py - a.Y) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (a.X + t * dx), py - (a.Y + t * dy));
}

// Calls f(a, b) for every edge of every ring, closing edges included.
template <class F>
void ForEachEdge(const Polygon& p, F f) {
  size_t start = 0;
  for (int32_t count : p.Counts) {
    for (int32_t i = 0; i < count; ++i) f(p.Points[start + i], p.Points[start + (i + 1) % count]);
    start += count;
  }
}

double DistanceToOutline(double px, double py, const Polygon& p) {
  double best = INFINITY;
  ForEachEdge(p,
              [&](const WorldPoint& a, const WorldPoint& b) { best = std::min(best, SegmentDistance(px, py, a, b)); });
  return best;
}

// Even-odd with half-open edges: exact for points off the outline (the
// library's own test counts both edges at a vertex on the test line).
bool Inside(double px, double py, const Polygon& p) {
  bool inside = false;
  ForEachEdge(p, [&](const WorldPoint& a, const WorldPoint& b) {
    if ((a.Y > py) != (b.Y > py) && px < (b.X - a.X) * (py - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  });
  return inside;
}

class RandomPolygons : public ::testing::TestWithParam<uint32_t> {
 protected:
  std::vector<Polygon> Make(int n) {
    std::mt19937 rng(GetParam());
    std::vector<Polygon> out;
    for (int i = 0; i < n; ++i) out.push_back(RandomPolygon(rng));
    return out;
  }
};

TEST_P(RandomPolygons, ReversedRingsPaintTheSamePixels) {
  for (const Polygon& p : Make(40)) {
    ASSERT_EQ(Painted(kWidth, kHeight, [&] { Fill(p.Reversed()); }), Painted(kWidth, kHeight, [&] { Fill(p); }));
    ASSERT_EQ(Painted(kWidth, kHeight, [&] { Stroke(p.Reversed()); }), Painted(kWidth, kHeight, [&] { Stroke(p); }));
  }
}

TEST_P(RandomPolygons, XorTwiceRestoresTheBuffer) {
  std::mt19937 noise(GetParam() + 1);
  for (const Polygon& p : Make(20)) {
    ResetDrawingState();
    Canvas c(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < 3 * kWidth; ++x) c.PixelAt(0, y)[x] = static_cast<uint8_t>(noise());
    const auto before = c.Pixels();
    c.Bind();
    Fill_SetXorFill(1);
    Fill_SetPenColor(static_cast<int32_t>(noise()));
    Fill(p);
    Fill(p);
    ThickStroke(p);
    ThickStroke(p);
    ASSERT_EQ(c.Pixels(), before);
    ASSERT_TRUE(c.GuardsIntact());
  }
}

TEST_P(RandomPolygons, PixelsWellInsideArePaintedAndWellOutsideAreNot) {
  // Vertex rounding moves the outline by at most 0.71 and span ends round by
  // at most 0.5, so 1.25 from the true outline decides every pixel.
  for (const Polygon& p : Make(30)) {
    ResetDrawingState();
    Canvas c(kWidth, kHeight);
    c.Bind();
    Fill(p);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (DistanceToOutline(x, y, p) <= 1.25) continue;
        ASSERT_EQ(!c.IsBackground(x, y), Inside(x, y, p)) << "pixel " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPolygons, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace filltest

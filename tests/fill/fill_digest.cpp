// Draws a fixed set of scenes and prints one digest per scene, so that two
// builds of the library (Linux and Windows), or the library before and after
// a change, can be compared byte for byte.
#include <cinttypes>
#include <cstdio>
#include <random>
#include <vector>

#include "canvas.h"

namespace filltest {
namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

Polygon RandomShape(std::mt19937& rng, double extent) {
  std::uniform_real_distribution<double> coord(-0.2 * extent, 1.2 * extent);
  std::uniform_int_distribution<int> points(1, 12), rings(1, 4);
  Polygon p;
  for (int r = rings(rng); r > 0; --r) {
    std::vector<WorldPoint> ring;
    for (int n = points(rng); n > 0; --n) ring.push_back({coord(rng), coord(rng)});
    p.AddRing(ring);
  }
  return p;
}

// Many vertices, long and short edges, rings crossing each other: busy
// active edge lists and long stroke chains.
Polygon BusyShape(std::mt19937& rng, double width, double height) {
  std::uniform_real_distribution<double> x(-0.1 * width, 1.1 * width), y(-0.1 * height, 1.1 * height);
  std::uniform_real_distribution<double> step(-6, 6);
  std::uniform_int_distribution<int> points(3, 400), rings(1, 3);
  Polygon p;
  for (int r = rings(rng); r > 0; --r) {
    std::vector<WorldPoint> ring;
    WorldPoint at{x(rng), y(rng)};
    const bool wander = rng() % 2 == 0;
    for (int n = points(rng); n > 0; --n) {
      ring.push_back(at);
      at = wander ? WorldPoint{at.X + step(rng), at.Y + step(rng)} : WorldPoint{x(rng), y(rng)};
    }
    p.AddRing(ring);
  }
  return p;
}

// Drawing kind 0 fills, 1 strokes, 2 strokes thick, 3 fills and strokes.
void Draw(uint32_t kind, const Polygon& p) {
  if (kind == 0 || kind == 3) Fill(p);
  if (kind == 1 || kind == 3) Stroke(p);
  if (kind == 2) ThickStroke(p);
}

void BusyScene(int index) {
  std::mt19937 rng(5000 + index);
  ResetDrawingState();
  const int32_t width = 640 + index, height = 400 + 3 * index;
  Canvas c(width, height, static_cast<uint8_t>(rng()), index % 2 == 1);
  c.Bind();
  std::uniform_real_distribution<double> scale(0.7, 1.3), offset(-3, 3);
  Fill_SetMatrix(scale(rng), scale(rng), offset(rng), offset(rng));
  const uint8_t tile[15] = {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0};
  Fill_RegisterPattern(950, tile, 5, 3);
  for (int shape = 0; shape < 40; ++shape) {
    const Polygon p = BusyShape(rng, width, height);
    Fill_SetColors(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()));
    Fill_SetXorFill(static_cast<int32_t>(rng() % 3 == 0));
    Fill_SetTransparent(static_cast<int32_t>(rng() % 2));
    // The thick painter stays current after a thick stroke until a pattern
    // is chosen again, so a fill after it is drawn with bands too.
    if (rng() % 4 != 0) Fill_SetPattern(rng() % 2 ? 950 : kNoPattern);
    Draw(rng() % 3, p);
  }
  std::printf("busy %02d %016" PRIx64 "%s\n", index, Fnv1a(c.Pixels()), c.GuardsIntact() ? "" : " guards-overwritten");
}

// Rings that wander by a pixel or two a step, as detailed coasts do: many
// short edges, vertices sharing rows, islands, and rings running off every
// side of the target.
Polygon DenseShape(std::mt19937& rng, double width, double height, int maxPoints) {
  std::uniform_real_distribution<double> x(-0.2 * width, 1.2 * width), y(-0.2 * height, 1.2 * height);
  std::uniform_real_distribution<double> stride(0.3, 3);
  std::uniform_int_distribution<int> points(3, maxPoints), rings(1, 3);
  Polygon p;
  for (int r = rings(rng); r > 0; --r) {
    const double reach = stride(rng);
    std::uniform_real_distribution<double> step(-reach, reach);
    std::vector<WorldPoint> ring;
    WorldPoint at{x(rng), y(rng)};
    for (int n = points(rng); n > 0; --n) {
      ring.push_back(at);
      at = WorldPoint{at.X + step(rng), at.Y + step(rng)};
    }
    // Now and then a vertex far outside: two edges clipped on every side.
    if (rng() % 4 == 0) {
      const WorldPoint far{at.X + (rng() % 2 ? 1e7 : -1e7), at.Y + (rng() % 2 ? 3e6 : -3e6)};
      ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(rng() % ring.size()), far);
    }
    p.AddRing(ring);
  }
  return p;
}

// Target sizes around the 64-pixel words and the smallest ones, and one
// bitmap larger than the caches.
void DenseScene(int index) {
  struct Size {
    int32_t Width, Height, Shapes, MaxPoints;
  };
  constexpr Size kSizes[] = {{1, 9, 20, 60},         {2, 2, 20, 60},    {5, 1, 20, 60},       {62, 40, 30, 300},
                             {63, 41, 30, 300},      {64, 64, 30, 300}, {65, 70, 30, 300},    {127, 130, 30, 600},
                             {128, 129, 30, 600},    {190, 2, 30, 600}, {641, 479, 40, 3000}, {1000, 700, 40, 3000},
                             {4100, 3000, 12, 30000}};
  const Size size = kSizes[index];
  std::mt19937 rng(7000 + index);
  ResetDrawingState();
  Canvas c(size.Width, size.Height, static_cast<uint8_t>(rng()), index % 2 == 1);
  c.Bind();
  std::uniform_real_distribution<double> scale(0.7, 1.3), offset(-3, 3);
  Fill_SetMatrix(scale(rng), -scale(rng), offset(rng), size.Height + offset(rng));
  const uint8_t tile[15] = {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0};
  Fill_RegisterPattern(960, tile, 5, 3);
  for (int shape = 0; shape < size.Shapes; ++shape) {
    const Polygon p = DenseShape(rng, size.Width, size.Height, size.MaxPoints);
    Fill_SetColors(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()));
    Fill_SetXorFill(static_cast<int32_t>(rng() % 5 == 0));
    Fill_SetTransparent(static_cast<int32_t>(rng() % 2));
    if (rng() % 3 != 0) Fill_SetPattern(rng() % 3 == 0 ? 960 : kNoPattern);
    // Mostly fills; a thick stroke leaves the bands painting the fills after it.
    const uint32_t kind = rng() % 8;
    Draw(kind < 5 ? 0 : kind - 4, p);
  }
  std::printf("dense %02d %016" PRIx64 "%s\n", index, Fnv1a(c.Pixels()), c.GuardsIntact() ? "" : " guards-overwritten");
}

void Scene(int index) {
  std::mt19937 rng(1000 + index);
  ResetDrawingState();
  Canvas c(97, 61, static_cast<uint8_t>(rng()), index % 2 == 1);
  c.Bind();
  // Fractional scales and offsets make every rounding step count.
  std::uniform_real_distribution<double> scale(0.3, 3.7), offset(-20, 20);
  Fill_SetMatrix(scale(rng), -scale(rng), offset(rng), 61 + offset(rng));
  const uint8_t tile[12] = {1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1};
  Fill_RegisterPattern(900 + index % 3, tile, 4 - index % 3, 3 + index % 3);
  for (int shape = 0; shape < 12; ++shape) {
    Polygon p = RandomShape(rng, 40);
    Fill_SetColors(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()));
    Fill_SetXorFill(static_cast<int32_t>(rng() % 3 == 0));
    Fill_SetTransparent(static_cast<int32_t>(rng() % 2));
    Fill_SetPattern(rng() % 2 ? 900 + index % 3 : kNoPattern);
    Draw(rng() % 4, p);
  }
  const uint64_t beforeDither = Fnv1a(c.Pixels());
  Fill_Dither();
  uint32_t insideBits = 0;
  const Polygon probe = RandomShape(rng, 40);
  for (int i = 0; i < 32; ++i) insideBits |= uint32_t(PointInPolygon(i * 1.37, 20 + i * 0.5, probe)) << i;
  std::printf("scene %02d %016" PRIx64 " %016" PRIx64 " %08" PRIx32 "%s\n", index, beforeDither, Fnv1a(c.Pixels()),
              insideBits, c.GuardsIntact() ? "" : " guards-overwritten");
}

}  // namespace
}  // namespace filltest

int main() {
  for (int i = 0; i < 60; ++i) filltest::Scene(i);
  for (int i = 0; i < 12; ++i) filltest::BusyScene(i);
  for (int i = 0; i < 13; ++i) filltest::DenseScene(i);
  return 0;
}

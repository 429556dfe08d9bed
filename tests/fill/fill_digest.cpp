// Draws a fixed set of scenes and prints one digest per scene, so that two
// builds of the library (Linux and Windows), or the library before and after
// a change, can be compared byte for byte.
//
//   fill_digest               the scenes through the thirteen exports
//   fill_digest --threads N   every scene on each of N threads at once, each
//                             thread drawing on a context of its own; prints
//                             the digests once when all threads agree
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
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

template <class... Values>
std::string Line(const char* format, Values... values) {
  char line[128];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// Drawing kind 0 fills, 1 strokes, 2 strokes thick, 3 fills and strokes.
void Draw(uint32_t kind, const Polygon& p) {
  if (kind == 0 || kind == 3) Fill(p);
  if (kind == 1 || kind == 3) Stroke(p);
  if (kind == 2) ThickStroke(p);
}

std::string BusyScene(int index) {
  std::mt19937 rng(5000 + index);
  ResetDrawingState();
  const int32_t width = 640 + index, height = 400 + 3 * index;
  Canvas c(width, height, static_cast<uint8_t>(rng()), index % 2 == 1);
  c.Bind();
  std::uniform_real_distribution<double> scale(0.7, 1.3), offset(-3, 3);
  SetMatrix(scale(rng), scale(rng), offset(rng), offset(rng));
  const uint8_t tile[15] = {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0};
  RegisterPattern(950, tile, 5, 3);
  for (int shape = 0; shape < 40; ++shape) {
    const Polygon p = BusyShape(rng, width, height);
    SetColors(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()));
    SetXorFill(static_cast<int32_t>(rng() % 3 == 0));
    SetTransparent(static_cast<int32_t>(rng() % 2));
    // The thick painter stays current after a thick stroke until a pattern
    // is chosen again, so a fill after it is drawn with bands too.
    if (rng() % 4 != 0) SetPattern(rng() % 2 ? 950 : kNoPattern);
    Draw(rng() % 3, p);
  }
  return Line("busy %02d %016" PRIx64 "%s\n", index, Fnv1a(c.Pixels()), c.GuardsIntact() ? "" : " guards-overwritten");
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
std::string DenseScene(int index) {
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
  SetMatrix(scale(rng), -scale(rng), offset(rng), size.Height + offset(rng));
  const uint8_t tile[15] = {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0};
  RegisterPattern(960, tile, 5, 3);
  for (int shape = 0; shape < size.Shapes; ++shape) {
    const Polygon p = DenseShape(rng, size.Width, size.Height, size.MaxPoints);
    SetColors(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()));
    SetXorFill(static_cast<int32_t>(rng() % 5 == 0));
    SetTransparent(static_cast<int32_t>(rng() % 2));
    if (rng() % 3 != 0) SetPattern(rng() % 3 == 0 ? 960 : kNoPattern);
    // Mostly fills; a thick stroke leaves the bands painting the fills after it.
    const uint32_t kind = rng() % 8;
    Draw(kind < 5 ? 0 : kind - 4, p);
  }
  return Line("dense %02d %016" PRIx64 "%s\n", index, Fnv1a(c.Pixels()), c.GuardsIntact() ? "" : " guards-overwritten");
}

std::string Scene(int index) {
  std::mt19937 rng(1000 + index);
  ResetDrawingState();
  Canvas c(97, 61, static_cast<uint8_t>(rng()), index % 2 == 1);
  c.Bind();
  // Fractional scales and offsets make every rounding step count.
  std::uniform_real_distribution<double> scale(0.3, 3.7), offset(-20, 20);
  SetMatrix(scale(rng), -scale(rng), offset(rng), 61 + offset(rng));
  const uint8_t tile[12] = {1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1};
  RegisterPattern(900 + index % 3, tile, 4 - index % 3, 3 + index % 3);
  for (int shape = 0; shape < 12; ++shape) {
    Polygon p = RandomShape(rng, 40);
    SetColors(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()));
    SetXorFill(static_cast<int32_t>(rng() % 3 == 0));
    SetTransparent(static_cast<int32_t>(rng() % 2));
    SetPattern(rng() % 2 ? 900 + index % 3 : kNoPattern);
    Draw(rng() % 4, p);
  }
  const uint64_t beforeDither = Fnv1a(c.Pixels());
  Dither();
  uint32_t insideBits = 0;
  const Polygon probe = RandomShape(rng, 40);
  for (int i = 0; i < 32; ++i) insideBits |= uint32_t(PointInPolygon(i * 1.37, 20 + i * 0.5, probe)) << i;
  return Line("scene %02d %016" PRIx64 " %016" PRIx64 " %08" PRIx32 "%s\n", index, beforeDither, Fnv1a(c.Pixels()),
              insideBits, c.GuardsIntact() ? "" : " guards-overwritten");
}

// Every scene, in order.
std::vector<std::function<std::string()>> AllScenes() {
  std::vector<std::function<std::string()>> scenes;
  for (int i = 0; i < 60; ++i) scenes.push_back([i] { return Scene(i); });
  for (int i = 0; i < 12; ++i) scenes.push_back([i] { return BusyScene(i); });
  for (int i = 0; i < 13; ++i) scenes.push_back([i] { return DenseScene(i); });
  return scenes;
}

// In order: a pattern id registered by one scene is found by the later
// ones, as in the default context.
std::vector<std::string> DrawOnOwnContext() {
  OwnContext context;
  DrawOn drawOn(context.Get());
  std::vector<std::string> lines;
  for (const auto& scene : AllScenes()) lines.push_back(scene());
  return lines;
}

int DrawOnThreads(int threads) {
  std::vector<std::vector<std::string>> results(threads);
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) running.emplace_back([&results, t] { results[t] = DrawOnOwnContext(); });
  for (auto& thread : running) thread.join();
  for (int t = 1; t < threads; ++t) {
    for (size_t i = 0; i < results[0].size(); ++i) {
      if (results[t][i] != results[0][i]) {
        std::fprintf(stderr, "thread %d drew %s where thread 0 drew %s", t, results[t][i].c_str(),
                     results[0][i].c_str());
        return 1;
      }
    }
  }
  for (const auto& line : results[0]) std::fputs(line.c_str(), stdout);
  return 0;
}

}  // namespace
}  // namespace filltest

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--threads") return filltest::DrawOnThreads(std::atoi(argv[2]));
  for (const auto& scene : filltest::AllScenes()) std::fputs(scene().c_str(), stdout);
  return 0;
}

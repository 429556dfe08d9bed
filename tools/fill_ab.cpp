// Two builds of the library side by side in one process: the same drawing by
// each, in alternating blocks, so that both meet the same moments of a noisy
// machine. Prints each build's median and the median of the per-round ratios
// B/A. Two identical builds gave 0.93 to 1.04 on this project's VM for short
// or memory-bound drawings, and within 2% for the others: a change is only
// shown where repeated comparisons agree beyond that. Built by
// tools/fill-ab.sh, which renames each build's exports to A_Fill_* and
// B_Fill_*.
#include <nivrafill.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "compare/shapes.h"
#include "world_map.h"

#define DECLARE_BUILD(P)                                                            \
  extern "C" void P##_Fill_InitBitmap(int32_t, int32_t, int32_t, void*);            \
  extern "C" void P##_Fill_SetMatrix(double, double, double, double);               \
  extern "C" void P##_Fill_SetColors(int32_t, int32_t);                             \
  extern "C" void P##_Fill_FillPolygon(const WorldPoint*, const int32_t*, int32_t); \
  extern "C" void P##_Fill_Stroke(const WorldPoint*, const int32_t*, int32_t);      \
  extern "C" void P##_Fill_ThickStroke(const WorldPoint*, const int32_t*, int32_t); \
  const Build k##P{P##_Fill_InitBitmap,  P##_Fill_SetMatrix, P##_Fill_SetColors,    \
                   P##_Fill_FillPolygon, P##_Fill_Stroke,    P##_Fill_ThickStroke};

namespace {

using Draw = void (*)(const WorldPoint*, const int32_t*, int32_t);

struct Build {
  void (*initBitmap)(int32_t, int32_t, int32_t, void*);
  void (*setMatrix)(double, double, double, double);
  void (*setColors)(int32_t, int32_t);
  Draw fill;
  Draw stroke;
  Draw thick;
};

}  // namespace

DECLARE_BUILD(A)
DECLARE_BUILD(B)

namespace {

struct Scene {
  std::vector<nivra::Country> polygons;
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// The benchmark's scenes: a map showing the whole world, or its star of
// 100,000 vertices or 10,000 triangles on a square canvas.
Scene MakeScene(const std::string& what, int32_t width, int32_t height) {
  Scene scene;
  if (what == "triangles") {
    scene.polygons = nivra::bench::RandomTriangles(width, 10000);
  } else if (what == "star") {
    scene.polygons = {nivra::bench::Star(width, 100000)};
  } else {
    scene.polygons = nivra::LoadCountries(what);
    scene.scaleX = width / 360.0;
    scene.scaleY = -height / 180.0;
    scene.offsetX = width / 2.0;
    scene.offsetY = height / 2.0;
  }
  return scene;
}

Draw Pick(const Build& build, const std::string& kind) {
  return kind == "fill" ? build.fill : kind == "thick" ? build.thick : build.stroke;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: fill_ab MAPFILE|triangles|star fill|stroke|thick WIDTH HEIGHT ROUNDS\n");
    return 2;
  }
  const std::string what = argv[1], kind = argv[2];
  const int32_t width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  const int rounds = std::max(1, std::atoi(argv[5]));
  Scene scene;
  try {
    scene = MakeScene(what, width, height);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "fill_ab: %s\n", error.what());
    return 1;
  }
  // One bitmap for both: each finds the lines the other just wrote.
  const int32_t stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> bitmap(static_cast<size_t>(stride) * static_cast<size_t>(height));
  for (const Build* build : {&kA, &kB}) {
    build->initBitmap(width, stride, height, bitmap.data());
    build->setMatrix(scene.scaleX, scene.scaleY, scene.offsetX, scene.offsetY);
    build->setColors(0xa04020, 0xc0d0e0);
  }
  const auto drawAll = [&scene](Draw draw) {
    const auto start = std::chrono::steady_clock::now();
    for (const nivra::Country& p : scene.polygons) {
      draw(p.points.data(), p.ringCounts.data(), static_cast<int32_t>(p.ringCounts.size()));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  // The best of two after a warm-up, so that each build meets its own
  // branch history and caches.
  const auto block = [&drawAll](Draw draw) {
    drawAll(draw);
    return std::min(drawAll(draw), drawAll(draw));
  };
  const Draw a = Pick(kA, kind), b = Pick(kB, kind);
  std::vector<double> timesA, timesB, ratios;
  for (int r = 0; r < rounds; ++r) {
    const bool aFirst = r % 2 == 0;
    const double first = block(aFirst ? a : b);
    const double second = block(aFirst ? b : a);
    timesA.push_back(aFirst ? first : second);
    timesB.push_back(aFirst ? second : first);
    ratios.push_back(timesB.back() / timesA.back());
  }
  std::printf("A %.3f ms  B %.3f ms  B/A %.3f  (%s %s %dx%d, %d rounds)\n", Median(timesA), Median(timesB),
              Median(ratios), what.c_str(), kind.c_str(), width, height, rounds);
  return 0;
}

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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

struct Polygon {
  std::vector<WorldPoint> points;
  std::vector<int32_t> ringCounts;
};

struct Scene {
  std::vector<Polygon> polygons;
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

// The text form scripts/bench.sh converts the maps into: "C name" starts a
// country, "R x y x y ..." is one of its rings.
std::vector<Polygon> LoadMap(const std::string& path) {
  std::ifstream in(path);
  std::vector<Polygon> polygons;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("C ", 0) == 0) {
      polygons.emplace_back();
    } else if (line.rfind("R ", 0) == 0 && !polygons.empty()) {
      std::istringstream values(line.substr(2));
      int32_t count = 0;
      for (double x, y; values >> x >> y; ++count) polygons.back().points.push_back({x, y});
      polygons.back().ringCounts.push_back(count);
    }
  }
  return polygons;
}

Scene MakeScene(const std::string& what, int32_t width, int32_t height) {
  Scene scene;
  if (what == "triangles") {
    // 10,000 triangles with corners within 12 pixels of a random centre.
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> centre(12, width - 12), offset(-12, 12);
    for (int t = 0; t < 10000; ++t) {
      Polygon triangle;
      const double x = centre(random), y = centre(random);
      for (int k = 0; k < 3; ++k) triangle.points.push_back({x + offset(random), y + offset(random)});
      triangle.ringCounts.push_back(3);
      scene.polygons.push_back(triangle);
    }
  } else if (what == "star") {
    // 100,000 vertices, alternately on two circles 16 pixels apart.
    Polygon star;
    const int n = 100000;
    const double c = width / 2.0, outer = width * 0.48;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n, r = i % 2 ? outer - 16 : outer;
      star.points.push_back({c + r * std::cos(a), c + r * std::sin(a)});
    }
    star.ringCounts.push_back(n);
    scene.polygons.push_back(star);
  } else {
    scene.polygons = LoadMap(what);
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
  const Scene scene = MakeScene(what, width, height);
  if (scene.polygons.empty()) {
    std::fprintf(stderr, "fill_ab: nothing to draw in %s\n", what.c_str());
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
    for (const Polygon& p : scene.polygons) {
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

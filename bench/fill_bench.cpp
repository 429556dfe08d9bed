// Times NIVRAFILL on the world map: every country of Natural Earth's 1:110m
// map drawn into a 1600x800 bitmap, the way the map example draws it.
#include "world_map.h"

#include <benchmark/benchmark.h>
#include <nivrafill.h>

#include <array>
#include <random>
#include <vector>

namespace {

using nivra::Country;

constexpr int32_t kSolid = 0;  // never registered: solid painting
constexpr int32_t kHatch = 1;
// Laid out as 0x00BBGGRR, so this pen is blue 0x20, green 0x40 and red 0xa0.
constexpr int32_t kPen = 0x2040a0;
constexpr int32_t kBack = 0xe0e0e0;

// The map is read on the first call and kept. Each benchmark calls this ahead of its timed loop,
// so reading the file is not measured.
const std::vector<Country>& Countries() {
  static const std::vector<Country> countries = nivra::LoadCountries(NIVRA_COUNTRIES_FILE);
  return countries;
}

// One 1600x800 target for every benchmark, made the library's target again
// each time so no benchmark depends on another's state.
void UseWorldCanvas() {
  static nivra::Canvas canvas = nivra::MakeCanvas(1600, 800);
  nivra::ShowWholeWorld(canvas);
  // These settings live in the library and outlast a benchmark: BM_PatternFillCountries, for one,
  // returns with kHatch still selected. A benchmark that wants another pattern must therefore
  // select it after this call.
  Fill_SetXorFill(0);
  Fill_SetTransparent(0);
  Fill_SetColors(kPen, kBack);
  Fill_SetPattern(kSolid);
}

template <typename Draw>
void DrawAllCountries(benchmark::State& state, Draw draw) {
  const std::vector<Country>& countries = Countries();
  for (auto _ : state) {
    for (const Country& country : countries) {
      draw(country.points.data(), country.ringCounts.data(), country.RingCount());
    }
    // Makes the compiler treat the bitmap's bytes as observed, so it cannot drop the drawing as
    // dead stores.
    benchmark::ClobberMemory();
  }
  // An item is one country, so the reported rate is countries per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(countries.size()));
}

void BM_FillCountries(benchmark::State& state) {
  UseWorldCanvas();
  DrawAllCountries(state, Fill_FillPolygon);
}

void BM_PatternFillCountries(benchmark::State& state) {
  UseWorldCanvas();
  // Four rows of four pixels with the ones at indices 0, 5, 10 and 15, which is the diagonal:
  // index 5 is row 1, column 1.
  const std::array<uint8_t, 16> hatch{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Fill_RegisterPattern(kHatch, hatch.data(), 4, 4);
  Fill_SetPattern(kHatch);
  DrawAllCountries(state, Fill_FillPolygon);
}

void BM_StrokeCountries(benchmark::State& state) {
  UseWorldCanvas();
  DrawAllCountries(state, Fill_Stroke);
}

void BM_ThickStrokeCountries(benchmark::State& state) {
  UseWorldCanvas();
  DrawAllCountries(state, Fill_ThickStroke);
  Fill_SetPattern(kSolid);
}

void BM_DitherMap(benchmark::State& state) {
  UseWorldCanvas();
  // The map is painted before the timed loop, so the fill adds nothing to the dither's time.
  for (const Country& country : Countries()) {
    Fill_FillPolygon(country.points.data(), country.ringCounts.data(), country.RingCount());
  }
  for (auto _ : state) {
    Fill_Dither();
    benchmark::ClobberMemory();
  }
  // An item here is a pixel, 1,280,000 for each iteration.
  state.SetItemsProcessed(state.iterations() * 1600 * 800);
}

// Random places on the globe, each tested against every country.
void BM_PointInPolygon(benchmark::State& state) {
  // The fixed seed gives each run the same sequence of places, which keeps timings comparable.
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> longitude(-180, 180);
  std::uniform_real_distribution<double> latitude(-90, 90);
  std::vector<WorldPoint> places(1000);
  // Braces evaluate left to right, so the longitude is drawn before the latitude in each pair.
  for (WorldPoint& place : places) place = {longitude(random), latitude(random)};

  const std::vector<Country>& countries = Countries();
  for (auto _ : state) {
    int32_t inside = 0;
    for (const WorldPoint& place : places) {
      for (const Country& country : countries) {
        inside += Fill_PointInPolygon(place.X, place.Y, country.points.data(), country.ringCounts.data(),
                                      country.RingCount());
      }
    }
    // Uses the sum, without which the compiler could discard the tests that produce it.
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(places.size() * countries.size()));
}

BENCHMARK(BM_FillCountries);
BENCHMARK(BM_PatternFillCountries);
BENCHMARK(BM_StrokeCountries);
BENCHMARK(BM_ThickStrokeCountries);
BENCHMARK(BM_DitherMap);
BENCHMARK(BM_PointInPolygon);

}  // namespace

BENCHMARK_MAIN();

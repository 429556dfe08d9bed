// nivrafill-render: draws the polygons of a GeoJSON file into a PNG.
#include "drawing.h"
#include "geojson.h"
#include "options.h"
#include "png_writer.h"
#include "style.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <new>

namespace nivra::render {
namespace {

constexpr const char* kProgram = "nivrafill-render";

class Stopwatch {
 public:
  // Milliseconds since the last lap (or since construction).
  double Lap() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
    return elapsed;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void ReportSkipped(const GeoData& data) {
  for (const auto& [type, count] : data.skippedTypes) {
    std::cerr << kProgram << ": note: skipped " << count << ' ' << type << " geometr" << (count == 1 ? "y" : "ies")
              << " (only polygons are drawn)\n";
  }
}

View ChooseView(const Options& options, const std::vector<Feature>& features) {
  if (options.bbox) return MapBoxOntoImage(*options.bbox, options.width, options.height);
  const std::optional<Bounds> bounds = BoundsOf(features);
  return bounds ? FitBoxIntoImage(*bounds, options.width, options.height) : View{1, -1, 0, 0};
}

int Render(const Options& options) {
  Stopwatch clock;
  const simdjson::padded_string json = LoadFile(options.input);
  const double readMs = clock.Lap();
  const GeoData data = ParseGeoJson(json, options.input, WantedProperties(options));
  const double parseMs = clock.Lap();
  if (!options.quiet) ReportSkipped(data);

  Canvas canvas = MakeCanvas(options.width, options.height, options.background);
  const MapStyle style = MakeStyle(options, data.features);
  const View view = ChooseView(options, data.features);
  const double prepareMs = clock.Lap();
  DrawMap(data.features, style, view, canvas, !options.quiet);
  const double drawMs = clock.Lap();
  WritePngAtomically(canvas, options.output);
  const double encodeMs = clock.Lap();

  if (options.timing) {
    std::fprintf(stderr,
                 "%s: %zu features; read %.1f ms, parse %.1f ms, prepare %.1f ms, draw %.1f ms (library), "
                 "encode %.1f ms, total %.1f ms\n",
                 kProgram, data.features.size(), readMs, parseMs, prepareMs, drawMs, encodeMs,
                 readMs + parseMs + prepareMs + drawMs + encodeMs);
  }
  return 0;
}

}  // namespace
}  // namespace nivra::render

int main(int argc, char** argv) {
  using namespace nivra::render;
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << "\nTry '" << kProgram << " --help'.\n";
    return 2;
  }
  if (options.help) {
    std::cout << HelpText();
    return 0;
  }
  try {
    return Render(options);
  } catch (const std::runtime_error& error) {  // InputError, OutputError: the message says where
    std::cerr << kProgram << ": " << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": out of memory (is --size too large?)\n";
  }
  return 1;
}

// nivrafill-render: draws the polygons of a GeoJSON file into a PNG.
#include "antimeridian.h"
#include "band_drawing.h"
#include "drawing.h"
#include "geojson.h"
#include "input_text.h"
#include "options.h"
#include "output_file.h"
#include "png_writer.h"
#include "progress.h"
#include "style.h"
#include "tiles.h"
#include "warnings.h"
#include "world_file.h"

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

// Reading and parsing are one pass: the file is mapped, and each feature is
// parsed as the pass reaches it.
GeoData ReadInput(const Options& options) {
  InputText input(options.input);
  Progress progress("reading", input.Text().size(), !options.quiet);
  size_t reported = 0;
  return ParseGeoJson(input.Text(), options.input, WantedProperties(options), [&](size_t parsed) {
    progress.Advance(parsed - reported);
    reported = parsed;
    input.Release(parsed);
  });
}

void SplitRingsAtAntimeridian(const Options& options, GeoData& data) {
  if (options.antimeridian == Antimeridian::kKeep) return;
  const std::optional<Bounds> bounds = BoundsOf(data.features);
  if (options.antimeridian == Antimeridian::kAuto && !(bounds && LooksLikeDegrees(*bounds))) return;
  size_t cut = 0;
  for (Feature& feature : data.features) cut += SplitAtAntimeridian(feature.shape);
  if (cut > 0 && !options.quiet) {
    std::cerr << kProgram << ": note: cut " << cut << " ring" << (cut == 1 ? "" : "s")
              << " at the antimeridian (--antimeridian keep leaves them)\n";
  }
}

void WriteWorldFile(const Options& options, const View& view) {
  OutputFile file(WorldFileName(options.output));
  const std::string text = WorldFileText(view);
  std::fputs(text.c_str(), file.Stream());
  file.Commit();
}

// The most memory this process has held, in KiB, as the kernel counts it for
// this program (getrusage would count the parent's too, before exec).
long PeakMemoryKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

int Render(const Options& options) {
  Stopwatch clock;
  std::optional<OutputFile> png(options.output);
  GeoData data = ReadInput(options);
  SplitRingsAtAntimeridian(options, data);
  const double readMs = clock.Lap();
  if (!options.quiet) ReportSkipped(data);

  Canvas canvas = AllocateBandedCanvas(options.width, options.height);
  const MapStyle style = MakeStyle(options, data.features);
  const std::optional<Bounds> dataBounds = BoundsOf(data.features);
  const std::optional<Bounds> viewBox = options.bbox ? options.bbox : dataBounds;
  const View view = !viewBox       ? View{1, -1, 0, 0}
                    : options.bbox ? MapBoxOntoImage(*viewBox, options.width, options.height)
                                   : FitBoxIntoImage(*viewBox, options.width, options.height);
  for (const std::string& warning : Warnings(options, data, style, dataBounds)) {
    std::cerr << kProgram << ": warning: " << warning << '\n';
  }
  const double prepareMs = clock.Lap();
  DrawMapInBands(data.features, style, view, options.background, canvas, options.jobs, !options.quiet);
  const double drawMs = clock.Lap();
  WritePng(canvas, *png, {options.compression, !options.quiet, options.jobs});
  png->Commit();
  png.reset();  // one temporary file at a time
  if (options.worldFile && viewBox && options.output != kStandardOutput) WriteWorldFile(options, view);
  const double encodeMs = clock.Lap();

  if (options.timing) {
    std::fprintf(stderr,
                 "%s: %zu features; read and parse %.1f ms, prepare %.1f ms, draw %.1f ms (library), "
                 "encode %.1f ms, total %.1f ms; peak memory %ld KiB\n",
                 kProgram, data.features.size(), readMs, prepareMs, drawMs, encodeMs,
                 readMs + prepareMs + drawMs + encodeMs, PeakMemoryKb());
  }
  return 0;
}

int RenderTilePyramid(const Options& options) {
  Stopwatch clock;
  GeoData data = ReadInput(options);
  SplitRingsAtAntimeridian(options, data);
  const double readMs = clock.Lap();
  if (!options.quiet) ReportSkipped(data);
  const TileCounts counts = RenderTiles(options, data);
  const double tilesMs = clock.Lap();
  if (!options.quiet) {
    std::cerr << kProgram << ": " << counts.written << " tiles written to " << options.output << ", " << counts.empty
              << " with nothing on them skipped\n";
  }
  if (options.timing) {
    const size_t drawn = counts.written + counts.empty;
    std::fprintf(stderr, "%s: read and parse %.1f ms; %zu tiles in %.1f ms, %.0f tiles/s with %d thread%s\n", kProgram,
                 readMs, drawn, tilesMs, drawn / (tilesMs / 1000), options.jobs, options.jobs == 1 ? "" : "s");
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
  RemoveOutputsOnSignals();
  try {
    return options.tiles ? RenderTilePyramid(options) : Render(options);
  } catch (const std::runtime_error& error) {  // InputError, OutputError: the message says where
    std::cerr << kProgram << ": " << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": out of memory (is --size too large?)\n";
  }
  return 1;
}

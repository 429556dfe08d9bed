// nivrafill-render: draws the polygons of a vector source into a PNG, a
// GeoTIFF or a pyramid of tiles.
#include "antimeridian.h"
#include "band_drawing.h"
#include "burn.h"
#include "drawing.h"
#include "geotiff_writer.h"
#include "gis.h"
#include "geo_data.h"
#include "options.h"
#include "output_file.h"
#include "png_writer.h"
#include "progress.h"
#include "source.h"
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

// Measured on the steady clock, so a change of the system time cannot make a stage negative.
class Stopwatch {
 public:
  // Milliseconds since the last lap (or since construction).
  double Lap() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double, std::milli>(now - start_).count();
    // The next lap starts at the very reading that ended this one, so laps leave no gaps and their
    // sum is the whole time.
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

// Cuts the features in place, so the bounds, style and view that Render works out later see the
// cut rings.
void SplitRingsAtAntimeridian(const Options& options, GeoData& data) {
  const size_t cut = SplitFeaturesAtAntimeridian(options.antimeridian, data.features);
  if (cut > 0 && !options.quiet) {
    std::cerr << kProgram << ": note: cut " << cut << " ring" << (cut == 1 ? "" : "s")
              << " at the antimeridian (--antimeridian keep leaves them)\n";
  }
}

// The source read, its rings cut at the antimeridian, and what was skipped
// told: the data both an image and a pyramid draw.
GeoData ReadFeatures(const Options& options) {
  GeoData data = ReadSource(options);
  SplitRingsAtAntimeridian(options, data);
  if (!options.quiet) ReportSkipped(data);
  return data;
}

// The most memory this process has held, in KiB, as the kernel counts it for
// this program (getrusage would count the parent's too, before exec).
long PeakMemoryKb() {
  // Without the file or its VmHWM line the result stays -1, which the timing report prints as it
  // is.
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

View ImageView(const Options& options, const std::optional<Bounds>& viewBox) {
  // With neither a box nor data there is nothing to fit, so one world unit becomes one pixel with
  // y pointing up; the scales must not be zero, since a pixel's size is found by dividing by them.
  if (!viewBox) return {1, -1, 0, 0};
  return options.bbox ? MapBoxOntoImage(*viewBox, options.width, options.height)
                      : FitBoxIntoImage(*viewBox, options.width, options.height);
}

// GeoJSON read by its own reader is in WGS 84 when it lies in degrees.
std::string CrsOf(const GeoData& data, const std::optional<Bounds>& dataBounds) {
  if (!data.crs.empty()) return data.crs;
  // The bounds must be known before they are dereferenced; an empty result leaves the CRS
  // unstated.
  return dataBounds && LooksLikeDegrees(*dataBounds) ? Gis().wgs84Wkt() : std::string();
}

void WriteImage(const Options& options, const Canvas& canvas, const std::optional<BurnValues>& burn,
                const Georeference& where, OutputFile& output) {
  if (burn) {
    // Burning is tested before the format: the canvas then holds numbers in the guise of colours,
    // which BurnedValues turns into property values, with 0 where no feature lies unless nodata is
    // given.
    Gis().writeGeoTiffValues(BurnedValues(canvas, *burn, options.nodata.value_or(0)), where, options.creationOptions,
                             output);
  } else if (options.imageFormat == ImageFormat::kGeoTiff) {
    Gis().writeGeoTiff(canvas, where, options.creationOptions, output);
  } else {
    WritePng(canvas, output, {options.compression, !options.quiet, options.jobs});
  }
}

int Render(const Options& options) {
  Stopwatch clock;
  // Opened before the source is read, so an output that cannot be created fails before the long
  // work.
  std::optional<OutputFile> output(options.output);
  GeoData data = ReadFeatures(options);
  const double readMs = clock.Lap();

  const std::optional<BurnValues> burn =
      options.burn ? std::optional(ReadBurnValues(data.features, WantedProperties(options), *options.burn))
                   : std::nullopt;
  Canvas canvas = AllocateBandedCanvas(options.width, options.height);
  const MapStyle style = burn ? BurnStyle(data.features) : MakeStyle(options, data.features);
  const std::optional<Bounds> dataBounds = BoundsOf(data.features);
  // A given box wins over the data's bounds; both may be absent, and then ImageView falls back to
  // its fixed view.
  const std::optional<Bounds> viewBox = options.bbox ? options.bbox : dataBounds;
  const View view = ImageView(options, viewBox);
  for (const std::string& warning : Warnings(options, data, style, dataBounds)) {
    std::cerr << kProgram << ": warning: " << warning << '\n';
  }
  const double prepareMs = clock.Lap();
  // When burning, the drawing order comes from the burn values and the user's background is
  // ignored, because a pixel's colour stands for a value.
  DrawMapInBands(data.features, burn ? burn->order : AllFeatures(data.features), style, view,
                 burn ? Rgb{} : options.background, canvas, options.jobs, !options.quiet);
  const double drawMs = clock.Lap();
  // Only the GeoTIFF is handed a CRS here, so for a PNG the lookup is skipped.
  const bool georeferenced = options.imageFormat == ImageFormat::kGeoTiff;
  WriteImage(options, canvas, burn, {view, georeferenced ? CrsOf(data, dataBounds) : std::string()}, *output);
  output->Commit();
  output.reset();  // one temporary file at a time
  const bool placedByWorldFile = options.imageFormat == ImageFormat::kPng && options.output != kStandardOutput;
  // Without a box the view is a mere placeholder that says nothing about the world, and standard
  // output has no name to put a file beside.
  if (options.worldFile && viewBox && placedByWorldFile) WriteWorldFile(options.output, view, data.crs, dataBounds);
  const double encodeMs = clock.Lap();

  // The encoding lap includes the commit and the world file. Laps of 100, 5, 40 and 60 ms give a
  // total of 205 ms.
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
  GeoData data = ReadFeatures(options);
  const double readMs = clock.Lap();
  const TileCounts counts = RenderTiles(options, data);
  const double tilesMs = clock.Lap();
  if (!options.quiet) {
    std::cerr << kProgram << ": " << counts.written << " tiles written to " << options.output << ", " << counts.empty
              << " with nothing on them skipped\n";
  }
  if (options.timing) {
    // Empty tiles count towards the rate too: 300 written and 100 empty in 2000 ms are 200
    // tiles/s.
    const size_t drawn = counts.written + counts.empty;
    std::fprintf(stderr, "%s: read and parse %.1f ms; %zu tiles in %.1f ms, %.0f tiles/s with %d thread%s\n", kProgram,
                 readMs, drawn, tilesMs, drawn / (tilesMs / 1000), options.jobs, options.jobs == 1 ? "" : "s");
  }
  return 0;
}

}  // namespace
}  // namespace nivra::render

// Exit status: 0 for success or help, 1 for a run that failed, 2 for a command line that cannot be
// run.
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
  // Called before either renderer creates an output file, so that no output exists without it.
  RemoveOutputsOnSignals();
  try {
    return options.tiles ? RenderTilePyramid(options) : Render(options);
  } catch (const std::runtime_error& error) {  // InputError, OutputError: the message says where
    std::cerr << kProgram << ": " << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    // bad_alloc is not a runtime_error, so it needs a handler of its own; both handlers fall
    // through to status 1.
    std::cerr << kProgram << ": out of memory (is --size too large?)\n";
  }
  return 1;
}

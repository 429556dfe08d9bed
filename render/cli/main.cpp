// nivrafill-render: draws the polygons of a vector source into a PNG, a
// GeoTIFF or a pyramid of tiles.
#include "cli/options.h"
#include "cli/warnings.h"
#include "data/geo_data.h"
#include "drawing/band_drawing.h"
#include "drawing/burn.h"
#include "drawing/drawing.h"
#include "gis/gis.h"
#include "images/image.h"
#include "images/world_file.h"
#include "pyramid/render_tiles.h"
#include "sources/source.h"
#include "style/style.h"
#include "support/output_file.h"
#include "support/redact.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <new>

namespace nivra::render {
namespace {

constexpr const char* kProgram = "nivrafill-render";

// The clock is steady, so a change of the system time cannot distort a lap.
class Stopwatch {
 public:
  // Milliseconds since the last lap (or since construction).
  double Lap() {
    // A single reading ends this lap and begins the next, so no time falls between laps and Render
    // can add its four laps up to a true total.
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
    return elapsed;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// What reading skipped and cut, unless quiet.
void ReportRead(const CommandLine& line, const GeoData& data) {
  if (line.quiet) return;
  if (data.ringsCut > 0) {
    std::cerr << kProgram << ": note: cut " << data.ringsCut << " ring" << (data.ringsCut == 1 ? "" : "s")
              << " at the antimeridian (--antimeridian keep leaves them)\n";
  }
  for (const auto& [type, count] : data.skippedTypes) {
    std::cerr << kProgram << ": note: skipped " << count << ' ' << type << " geometr" << (count == 1 ? "y" : "ies")
              << " (only polygons are drawn)\n";
  }
}

// The most memory this process has held, in KiB, as the kernel counts it for
// this program (getrusage would count the parent's too, before exec).
long PeakMemoryKb() {
  // This file exists on Linux; where it cannot be opened the result is -1. The result is also -1
  // when no line matches, because kb keeps its first value until sscanf has read a number.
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

// GeoJSON read by its own reader is in WGS 84 when it lies in degrees.
std::string CrsOf(const GeoData& data) { return TakenAsWgs84(data.crs, data.bounds) ? Gis().wgs84Wkt() : data.crs; }

// Draws one image, timed in four laps: read, prepare, draw, encode. The output object is made
// first and committed last, so an exception from any step between leaves it uncommitted. Whether a
// grid or a burn was asked for is held in optionals, which the later steps test to choose size,
// view, style, order and background.
int Render(const CommandLine& line) {
  const ImageSettings& image = line.image;
  Stopwatch clock;
  OutputFile output(image.output);
  const PropertyQuery wanted =
      WantedProperties(line.style, image.burn ? std::optional(image.burn->property) : std::nullopt);
  GeoData data = ReadSource(line.source, wanted);
  ReportRead(line, data);
  const double readMs = clock.Lap();

  const std::optional<BurnValues> burn =
      image.burn ? std::optional(ReadBurnValues(data.features, wanted, image.burn->property)) : std::nullopt;
  // GDAL's grid, when asked for, gives the size and the place.
  const std::optional<GeoGrid> grid = image.grid ? std::optional(GridOf(*image.grid, data.bounds)) : std::nullopt;
  // With a grid the pixel size comes from it, and the width and height in the image settings go
  // unused.
  Canvas canvas = AllocateBandedCanvas(grid ? grid->width : image.width, grid ? grid->height : image.height);
  const MapStyle style = burn ? BurnStyle(data.features) : MakeStyle(line.style, data.features);
  // Stays empty when there is neither a --bbox nor any bounds in the data. The fitting check below
  // is then skipped and no world file is asked for.
  const std::optional<Bounds> viewBox = image.bbox ? image.bbox : data.bounds;
  const View view = grid ? ViewOfGeoGrid(*grid) : ImageView(image, viewBox);
  if (grid && !IsPlaceable(view)) throw InputError(std::string("the grid asked for: ") + kUnplaceable);
  if (!grid && viewBox && !IsPlaceable(view)) {  // a --bbox is checked with the command line
    const Bounds& b = *viewBox;
    throw InputError(line.source.input + ": the data's bounds " + CoordinateText(b.minX) + "," +
                     CoordinateText(b.minY) + "," + CoordinateText(b.maxX) + "," + CoordinateText(b.maxY) +
                     " cannot be fitted into " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                     " pixels: " + kUnplaceable);
  }
  for (const std::string& warning : Warnings(line, data, style)) {
    std::cerr << kProgram << ": warning: " << Redacted(warning) << '\n';
  }
  const double prepareMs = clock.Lap();
  // When burning, the features go in the order that came with the burn values, over a
  // value-initialised Rgb instead of the style's background. Otherwise all features are drawn over
  // the chosen background.
  DrawMapInBands(data.features, burn ? burn->order : AllFeatures(data.features), style, view,
                 burn ? Rgb{} : line.style.background, canvas, line.jobs.threads, line.jobs.showProgress);
  const double drawMs = clock.Lap();
  // Decides two things: only a GeoTIFF is given a CRS here, and only a PNG written to a named file
  // goes through CommitPng.
  const bool georeferenced = ImageFormatOf(image.output) == ImageFormat::kGeoTiff;
  Georeference where{view, georeferenced ? CrsOf(data) : std::string()};
  // Six numbers in GDAL's order: left edge, pixel width, row rotation, top edge, column rotation,
  // pixel height. The two zeros mean that the grid is not rotated.
  if (grid) where.geoTransform = {grid->originX, grid->pixelWidth, 0, grid->originY, 0, grid->pixelHeight};
  WriteImage(image, canvas, burn, where, line.jobs, output);
  // A GeoTIFF carries its own placement and standard output has no file to put another beside, so
  // neither gets a world file.
  if (georeferenced || image.output == kStandardOutput) {
    output.Commit();
  } else {
    // Placed by a world file beside it, or by none.
    CommitPng(output,
              image.worldFile && viewBox ? std::optional(Placement{view, data.crs, data.bounds}) : std::nullopt);
  }
  const double encodeMs = clock.Lap();

  if (line.timing) {
    std::fprintf(stderr,
                 "%s: %zu features; read and parse %.1f ms, prepare %.1f ms, draw %.1f ms (library), "
                 "encode %.1f ms, total %.1f ms; peak memory %ld KiB\n",
                 kProgram, data.features.size(), readMs, prepareMs, drawMs, encodeMs,
                 readMs + prepareMs + drawMs + encodeMs, PeakMemoryKb());
  }
  return 0;
}

// PreparedTiles reads the source and prepares the data as it is constructed, so the first lap
// covers both and the second covers only the tiles.
int RenderTilePyramid(const CommandLine& line) {
  Stopwatch clock;
  const PreparedTiles prepared(line.source, line.style, line.zooms);
  ReportRead(line, prepared.Data());
  const double readMs = clock.Lap();
  const TileCounts counts = RenderTiles(prepared, line.pyramid, line.jobs);
  const double tilesMs = clock.Lap();
  if (!line.quiet) {
    std::cerr << kProgram << ": " << counts.written << " tiles written to " << line.pyramid.output << ", "
              << counts.empty << " with nothing on them skipped\n";
  }
  if (line.timing) {
    // Empty tiles count towards the speed, since they had to be looked at too. With 90 written and
    // 10 empty in 500 ms, the rate is 100 / 0.5 = 200 tiles/s.
    const size_t drawn = counts.written + counts.empty;
    std::fprintf(stderr, "%s: read and prepare %.1f ms; %zu tiles in %.1f ms, %.0f tiles/s with %d thread%s\n",
                 kProgram, readMs, drawn, tilesMs, drawn / (tilesMs / 1000), line.jobs.threads,
                 line.jobs.threads == 1 ? "" : "s");
  }
  return 0;
}

}  // namespace
}  // namespace nivra::render

// Only a UsageError from parsing gives status 2. Once the command line is accepted, a failure
// caught below is reported on one line and falls through to status 1.
int main(int argc, char** argv) {
  using namespace nivra::render;
  CommandLine line;
  try {
    line = ParseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << "\nTry '" << kProgram << " --help'.\n";
    return 2;
  }
  if (line.help) {
    std::cout << HelpText();
    return 0;
  }
  // Comes after parsing and help, which write no output file, and before either renderer creates
  // its output.
  RemoveOutputsOnSignals();
  try {
    return line.tiles ? RenderTilePyramid(line) : Render(line);
  } catch (const std::runtime_error& error) {  // InputError, OutputError: the message says where
    // It may name the source, a connection string, or quote GDAL's message about one.
    std::cerr << kProgram << ": " << Redacted(error.what()) << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": out of memory (is --size too large?)\n";
  }
  return 1;
}

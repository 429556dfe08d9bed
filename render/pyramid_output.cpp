#include "pyramid_output.h"

#include "mbtiles.h"
#include "tile_directory.h"

#include <algorithm>
#include <filesystem>

namespace nivra::render {
namespace {

// The part of the data's bounds Web Mercator shows: the whole world when
// there is no data.
Bounds ShownBounds(const std::optional<Bounds>& degrees) {
  const Bounds b = degrees.value_or(Bounds{-180, -kMaxLatitude, 180, kMaxLatitude});
  return {b.minX, std::max(b.minY, -kMaxLatitude), b.maxX, std::min(b.maxY, kMaxLatitude)};
}

// The layer, or the file's name; never a connection string, which may hold
// a password.
std::string Title(const Options& options) {
  if (options.layer) return *options.layer;
  const std::filesystem::path input(options.input);
  return std::filesystem::exists(input) ? input.filename().string() : "map";
}

}  // namespace

PyramidInfo DescribePyramid(const Options& options, const std::optional<Bounds>& degrees) {
  return {ShownBounds(degrees), options.minZoom, options.maxZoom, Title(options), options.background};
}

std::unique_ptr<PyramidOutput> MakePyramidOutput(const Options& options) {
  return options.pyramidFormat == PyramidFormat::kMbtiles ? MakeMbtiles(options) : MakeTileDirectory(options);
}

}  // namespace nivra::render

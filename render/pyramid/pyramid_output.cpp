#include "pyramid/pyramid_output.h"

#include "support/file_names.h"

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
std::string Title(const SourceQuery& source) {
  if (source.layer) return *source.layer;
  const std::filesystem::path input(source.input);
  return std::filesystem::exists(input) ? input.filename().string() : "map";
}

}  // namespace

PyramidFormat PyramidFormatOf(const std::string& output) {
  return HasSuffix(output, ".mbtiles") ? PyramidFormat::kMbtiles : PyramidFormat::kDirectory;
}

PyramidInfo DescribePyramid(const PreparedTiles& prepared) {
  return {ShownBounds(prepared.Degrees()), prepared.Zooms().min, prepared.Zooms().max, Title(prepared.Source()),
          prepared.Background()};
}

}  // namespace nivra::render

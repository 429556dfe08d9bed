// Loads the country outlines the map example and the benchmarks draw, and
// sets up a canvas that shows the whole world.
#ifndef NIVRA_WORLD_MAP_H
#define NIVRA_WORLD_MAP_H

#include <nivrafill.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nivra {

// One country in the form the library's polygon calls take.
struct Country {
  std::string name;
  std::vector<WorldPoint> points;  // longitude, latitude in degrees
  std::vector<int32_t> ringCounts;

  int32_t RingCount() const { return static_cast<int32_t>(ringCounts.size()); }
};

// Reads the file tools/convert-world-atlas.mjs writes; throws
// std::runtime_error when it cannot be read or is malformed.
std::vector<Country> LoadCountries(const std::filesystem::path& file);

// A 24-bit bitmap owned by the caller, rows padded to four bytes.
struct Canvas {
  int32_t width;
  int32_t height;
  int32_t stride;
  std::vector<uint8_t> pixels;  // blue, green, red per pixel
};

// A black canvas of the given size.
Canvas MakeCanvas(int32_t width, int32_t height);

// Makes the canvas the library's target, showing longitude -180..180 and
// latitude 90..-90 (equirectangular, north up). The canvas must outlive the
// drawing calls and keep its pixel buffer.
void ShowWholeWorld(Canvas& canvas);

}  // namespace nivra

#endif

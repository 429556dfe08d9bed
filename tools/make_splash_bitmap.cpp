// Draws the launcher's splash picture with NIVRAFILL: a pale map of the
// Black Sea's northern shores, written as a 450 x 270 uncompressed 256-colour BMP.
// Run once; its output is committed as launcher/res/splash.bmp.
//   make_splash_bitmap <countries.txt> <splash.bmp>
#include "world_map.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kWidth = 450;
constexpr int32_t kHeight = 270;
// The view: longitudes 21.5..41.5 east, latitudes 43.2..53.7 north.
constexpr double kWest = 21.5, kEast = 41.5, kNorth = 53.7, kSouth = 43.2;

// Packs red into the low byte and blue into bits 16 to 23, so Colour(206, 226, 242) is 0xF2E2CE.
// Each channel must be 0 to 255, or it spills into its neighbour.
constexpr int32_t Colour(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int32_t kSea = Colour(206, 226, 242);
constexpr int32_t kBorder = Colour(160, 160, 150);
constexpr int32_t kLand = Colour(246, 236, 196);

void Draw(const std::vector<nivra::Country>& countries, nivra::Canvas& canvas) {
  Fill_InitBitmap(canvas.width, canvas.stride, canvas.height, canvas.pixels.data());
  // Pixels per degree: 450 / 20 = 22.5 across and 270 / 10.5, about 25.71, down.
  const double scaleX = kWidth / (kEast - kWest);
  const double scaleY = kHeight / (kNorth - kSouth);
  // Latitude grows northwards but rows grow downwards, hence the negative Y scale. The offsets
  // bring the view's north-west corner to pixel (0, 0), and latitude 43.2 lands on 270, the bottom
  // edge.
  Fill_SetMatrix(scaleX, -scaleY, -kWest * scaleX, kNorth * scaleY);
  Fill_SetPattern(0);

  const WorldPoint view[] = {{kWest, kNorth}, {kEast, kNorth}, {kEast, kSouth}, {kWest, kSouth}};
  const int32_t four = 4;
  Fill_SetColors(kSea, kSea);
  Fill_FillPolygon(view, &four, 1);

  Fill_SetColors(kLand, kLand);
  for (const auto& country : countries)
    Fill_FillPolygon(country.points.data(), country.ringCounts.data(), country.RingCount());
  // Borders wait until all land is filled; in a single pass, a neighbour filled later could paint
  // over a border already drawn.
  Fill_SetPenColor(kBorder);
  for (const auto& country : countries)
    Fill_Stroke(country.points.data(), country.ringCounts.data(), country.RingCount());
}

// Writes the value's bytes in the machine's own order, which must be little-endian for a BMP.
// Callers name T to fix each field's width.
template <class T>
void Put(std::ofstream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// Bottom-up 8-bit BMP with the picture's own colours as its table.
void WriteBmp(const nivra::Canvas& canvas, const char* path) {
  std::map<uint32_t, uint8_t> palette;
  std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint8_t* p = &canvas.pixels[static_cast<size_t>(y) * canvas.stride + 3 * x];
      const uint32_t bgr = p[0] | (p[1] << 8) | (p[2] << 16);
      // The size is read before the insertion, so colours are numbered from 0 in order of first
      // appearance. The 256th gets 255; a 257th would wrap to 0, but the next line throws.
      auto [entry, added] = palette.try_emplace(bgr, static_cast<uint8_t>(palette.size()));
      if (added && palette.size() > 256) throw std::runtime_error("more than 256 colours");
      indices[static_cast<size_t>(y) * kWidth + x] = entry->second;
    }
  }
  // BMP rows are padded to a multiple of 4 bytes: 450 becomes 452, two zero bytes after each row.
  const uint32_t rowBytes = (kWidth + 3) & ~3u;
  const uint32_t headers = 14 + 40 + 256 * 4;
  // Opened only after the colour count has passed, so a picture with too many colours leaves an
  // existing file untouched.
  std::ofstream out(path, std::ios::binary);
  out.write("BM", 2);
  Put<uint32_t>(out, headers + rowBytes * kHeight);
  Put<uint32_t>(out, 0);
  Put<uint32_t>(out, headers);
  Put<uint32_t>(out, 40);
  Put<int32_t>(out, kWidth);
  // A positive height declares the bottom row first, which the last loop must match.
  Put<int32_t>(out, kHeight);
  Put<uint16_t>(out, 1);
  Put<uint16_t>(out, 8);
  Put<uint32_t>(out, 0);  // BI_RGB
  Put<uint32_t>(out, rowBytes * kHeight);
  Put<int32_t>(out, 3780);
  Put<int32_t>(out, 3780);
  Put<uint32_t>(out, 256);
  Put<uint32_t>(out, 0);
  std::vector<uint32_t> table(256, 0);
  // Written little-endian, each entry gives the pixel's three bytes in canvas order, then a zero.
  // Unused entries stay black.
  for (const auto& [bgr, index] : palette) table[index] = bgr;
  for (uint32_t entry : table) Put<uint32_t>(out, entry);
  const std::vector<char> padding(rowBytes - kWidth, 0);
  for (int32_t y = kHeight - 1; y >= 0; --y) {
    out.write(reinterpret_cast<const char*>(&indices[static_cast<size_t>(y) * kWidth]), kWidth);
    out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
  }
  if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <countries.txt> <splash.bmp>\n", argv[0]);
    return 2;
  }
  try {
    const auto countries = nivra::LoadCountries(argv[1]);
    nivra::Canvas canvas = nivra::MakeCanvas(kWidth, kHeight);
    Draw(countries, canvas);
    WriteBmp(canvas, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

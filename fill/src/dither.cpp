#include "dither.h"

#include <array>
#include <cstdint>

#include "pattern_tile.h"

namespace nivrafill {

namespace {

// Transposed recursive Bayer indices 0..63, times 4: every byte of a pixel
// becomes 255 where it exceeds its position's threshold, else 0.
constexpr std::array<uint8_t, 64> kThresholds = [] {
  std::array<uint8_t, 64> t = {
      0,  48, 12, 60, 3,  51, 15, 63,  //
      32, 16, 44, 28, 35, 19, 47, 31,  //
      8,  56, 4,  52, 11, 59, 7,  55,  //
      40, 24, 36, 20, 43, 27, 39, 23,  //
      2,  50, 14, 62, 1,  49, 13, 61,  //
      34, 18, 46, 30, 33, 17, 45, 29,  //
      10, 58, 6,  54, 9,  57, 5,  53,  //
      42, 26, 38, 22, 41, 25, 37, 21,  //
  };
  for (uint8_t& v : t) v = static_cast<uint8_t>(v << 2);
  return t;
}();

constexpr int kStripBytes = 3 * 8;

// One threshold serves the three bytes of a pixel; a row's thresholds
// repeat every 8 pixels, so they are laid out once as a 24-byte strip.
void DitherRow(uint8_t* p, int32_t width, int32_t y) {
  std::array<uint8_t, kStripBytes> strip;
  PatternTile tile(kThresholds.data(), 8, 8);
  tile.StartRow(0, y);
  for (int i = 0; i < 8; ++i) strip[3 * i] = strip[3 * i + 1] = strip[3 * i + 2] = tile.NextByte();
  int64_t bytes = 3 * int64_t{width};
  for (; bytes >= kStripBytes; bytes -= kStripBytes, p += kStripBytes) {
    for (int i = 0; i < kStripBytes; ++i) p[i] = p[i] > strip[i] ? 255 : 0;
  }
  for (int64_t i = 0; i < bytes; ++i) p[i] = p[i] > strip[i] ? 255 : 0;
}

}  // namespace

void Dither(const RasterTarget& target) {
  if (!target.HasPixels()) return;
  for (int32_t y = 0; y < target.Height; ++y) DitherRow(target.Row(y), target.Width, y);
}

}  // namespace nivrafill

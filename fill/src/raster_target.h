// The caller's 24-bit bitmap that drawing calls paint into.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nivrafill {

struct RasterTarget {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;

  bool HasPixels() const { return Width > 0 && Height > 0 && Bits != nullptr; }
  bool HasRow(int64_t y) const { return y >= 0 && y < Height; }
  // 64-bit product: a large or bottom-up bitmap must not wrap the offset.
  uint8_t* Row(int32_t y) const { return Bits + static_cast<std::ptrdiff_t>(int64_t{y} * Stride); }
  uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + 3 * std::ptrdiff_t{x}; }
};

}  // namespace nivrafill

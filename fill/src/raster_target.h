// The caller's 24-bit bitmap that drawing calls paint into.
#pragma once

#include <algorithm>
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

  // Clips columns x1 .. x2 of row y, both included, to the target; false
  // when nothing is left.
  bool ClipRun(int32_t& x1, int32_t& x2, int64_t y) const {
    if (!HasRow(y) || Width <= 0 || x2 < 0 || x1 > Width - 1) return false;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, Width - 1);
    return x1 <= x2;
  }
};

}  // namespace nivrafill

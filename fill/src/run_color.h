// A colour as the bytes runs of pixels are written with.
#pragma once

#include <array>
#include <cstdint>

namespace nivrafill {

// Three bytes in pixel order, ready to be written as runs: the colour
// repeated over 16 pixels, and its complement for xor mixing
// (NOT(d XOR c) == d XOR NOT c).
class RunColor {
 public:
  static constexpr int kPixels = 16;
  static constexpr int kBytes = 3 * kPixels;

  RunColor() { Set(0); }
  void Set(int32_t color) {
    const auto c = static_cast<uint32_t>(color);
    const uint8_t pixel[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    for (int i = 0; i < kBytes; ++i) {
      plain_[i] = pixel[i % 3];
      inverted_[i] = static_cast<uint8_t>(~pixel[i % 3]);
    }
  }
  const uint8_t* Plain() const { return plain_.data(); }
  const uint8_t* Inverted() const { return inverted_.data(); }
  // The bytes a pixel is written with, or xor-mixed with.
  const uint8_t* Bytes(bool xorMix) const { return xorMix ? Inverted() : Plain(); }

 private:
  alignas(16) std::array<uint8_t, kBytes> plain_{};
  alignas(16) std::array<uint8_t, kBytes> inverted_{};
};

}  // namespace nivrafill

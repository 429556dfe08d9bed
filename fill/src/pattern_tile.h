// A rectangular tile of bytes anchored at bitmap pixel (0, 0).
#pragma once

#include <cstdint>

namespace nivrafill {

// Stepped with a row cursor, so that a run costs two divisions, not one per
// pixel.
class PatternTile {
 public:
  constexpr PatternTile(const uint8_t* bytes, int32_t width, int32_t height)
      : bytes_(bytes), width_(width), height_(height) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const uint8_t* Row(int32_t y) const { return bytes_ + static_cast<int64_t>(y) * width_; }

  // For bitmap column x >= 0 and row y >= 0.
  void StartRow(int32_t x, int32_t y) {
    const int32_t column = x % width_;
    rowStart_ = bytes_ + static_cast<int64_t>(y % height_) * width_;
    cursor_ = rowStart_ + column;
    rowLeft_ = width_ - column;
  }

  uint8_t NextByte() {
    const uint8_t b = *cursor_;
    if (--rowLeft_ > 0) {
      ++cursor_;
    } else {
      cursor_ = rowStart_;
      rowLeft_ = width_;
    }
    return b;
  }

 private:
  const uint8_t* bytes_;
  int32_t width_;
  int32_t height_;
  const uint8_t* rowStart_ = nullptr;
  const uint8_t* cursor_ = nullptr;
  int32_t rowLeft_ = 0;
};

}  // namespace nivrafill

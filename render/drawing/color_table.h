// The colours of a canvas, each with its palette index, for the writers that
// store images of at most 256 colours as a palette (PNG, GeoTIFF).
#ifndef NIVRA_RENDER_COLOR_TABLE_H
#define NIVRA_RENDER_COLOR_TABLE_H

#include "drawing/canvas.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace nivra::render {

inline constexpr size_t kMaxPaletteSize = 256;

// A canvas pixel (blue, green, red) as 0xRRGGBB.
inline uint32_t ColorAt(const uint8_t* pixel) { return pixel[0] | pixel[1] << 8 | pixel[2] << 16; }

// Eight pixels of one colour: rows of maps are mostly long runs, which one
// compare of eight pixels at a time passes over.
class EightOfAColor {
 public:
  static constexpr int32_t kPixels = 8;

  void Set(const uint8_t* pixel) {
    for (int i = 0; i < kPixels; ++i) std::memcpy(bytes_ + 3 * i, pixel, 3);
    set_ = true;
  }
  // The eight pixels from x on are all the colour set; x a multiple of eight.
  bool Cover(const uint8_t* row, int32_t x, int32_t width) const {
    return set_ && x % kPixels == 0 && x + kPixels <= width && std::memcmp(row + 3 * x, bytes_, sizeof bytes_) == 0;
  }

 private:
  uint8_t bytes_[3 * kPixels] = {};
  bool set_ = false;
};

// A small open-address table: a colour is stored plus one, so zero marks a
// free slot.
class ColorTable {
 public:
  // The colours of rows first .. end - 1 in the order they appear; nothing
  // when there are more than a palette holds.
  static std::optional<ColorTable> Of(const Canvas& canvas, int32_t first, int32_t end);
  static std::optional<ColorTable> Of(const Canvas& canvas) { return Of(canvas, 0, canvas.height); }

  // Adds the colours of `other` not yet here, in their order; false when
  // they do not fit a palette.
  bool Merge(const ColorTable& other);

  size_t Size() const { return colors_.size(); }
  const std::vector<uint32_t>& Colors() const { return colors_; }  // 0xRRGGBB, by index

  uint8_t IndexOf(uint32_t color) const { return indices_[Find(color)]; }

 private:
  static constexpr size_t kSlots = 1024;  // a power of two, well above the palette size

  size_t Find(uint32_t color) const {
    size_t slot = (color * 2654435761u) & (kSlots - 1);
    while (keys_[slot] != 0 && keys_[slot] != color + 1) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }

  bool Add(uint32_t color);

  std::vector<uint32_t> keys_ = std::vector<uint32_t>(kSlots);
  std::vector<uint8_t> indices_ = std::vector<uint8_t>(kSlots);
  std::vector<uint32_t> colors_;
};

}  // namespace nivra::render

#endif

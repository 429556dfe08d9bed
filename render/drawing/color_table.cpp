/*
 * Collects the distinct colours of a range of rows, giving each the next free index, and gives up
 * at the 257th. Tables of separate ranges can be joined with Merge, which renumbers the other
 * table's colours as it adds them.
 */
#include "drawing/color_table.h"

#include <cstring>

namespace nivra::render {

std::optional<ColorTable> ColorTable::Of(const Canvas& canvas, int32_t first, int32_t end) {
  ColorTable table;
  // A first row equal to the row above the range is skipped as well, so its colours may be only in
  // the table of the range above; merge the two for the full set.
  const uint8_t* previousRow = first > 0 ? canvas.Row(first - 1) : nullptr;
  for (int32_t y = first; y < end; ++y) {
    const uint8_t* row = canvas.Row(y);
    // Large areas of one colour cost a compare a row.
    if (previousRow && std::memcmp(row, previousRow, static_cast<size_t>(canvas.width) * 3) == 0) continue;
    previousRow = row;
    // No 24-bit colour equals this, so the first pixel is always looked up.
    uint32_t last = ~0u;
    EightOfAColor run;
    for (int32_t x = 0; x < canvas.width; ++x) {
      if (run.Cover(row, x, canvas.width)) {
        // The loop's own ++x makes the eighth step.
        x += EightOfAColor::kPixels - 1;
        continue;
      }
      const uint32_t color = ColorAt(row + 3 * x);
      if (color == last) continue;
      last = color;
      run.Set(row + 3 * x);
      if (!table.Add(color)) return std::nullopt;
    }
  }
  return table;
}

bool ColorTable::Merge(const ColorTable& other) {
  for (const uint32_t color : other.colors_) {
    if (!Add(color)) return false;
  }
  return true;
}

bool ColorTable::Add(uint32_t color) {
  const size_t slot = Find(color);
  if (keys_[slot] != 0) return true;
  if (colors_.size() == kMaxPaletteSize) return false;
  // Plus one, so that black (0) does not look like a free slot.
  keys_[slot] = color + 1;
  indices_[slot] = static_cast<uint8_t>(colors_.size());
  colors_.push_back(color);
  return true;
}

}  // namespace nivra::render

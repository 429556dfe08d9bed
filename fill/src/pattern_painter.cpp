/*
 * Clips a run to the target and paints it from a laid-out row of the tile, or pixel by pixel when
 * PatternRows gives none, with the same mix and colours either way.
 */
#include "pattern_painter.h"

#include <algorithm>
#include <cstring>

namespace nivrafill {

namespace {

// Copies of a laid-out tile row; each copy ends on the phase it began with.
void PaintFromRow(uint8_t* p, int64_t bytes, const PatternRow& row, int32_t phase, PatternMix mix) {
  // The start stays put for every copy. A row holds 2 * Length bytes and phase is below Length, so
  // no copy reads past its end: with Length 780 and phase 12, the last byte read is 791 of 1560.
  const uint8_t* source = row.Bytes + phase;
  const uint8_t* mask = row.Mask + phase;
  while (bytes > 0) {
    const int64_t n = std::min<int64_t>(bytes, row.Length);
    switch (mix) {
      case PatternMix::Copy:
        std::memcpy(p, source, static_cast<size_t>(n));
        break;
      case PatternMix::Xor:
        for (int64_t i = 0; i < n; ++i) p[i] ^= source[i];
        break;
      case PatternMix::Masked:
        for (int64_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>((p[i] & ~mask[i]) | source[i]);
        break;
    }
    p += n;
    bytes -= n;
  }
}

void MixPixel(uint8_t* p, const RunColor& color, bool xorMix) {
  if (xorMix) {
    const uint8_t* c = color.Inverted();
    p[0] ^= c[0];
    p[1] ^= c[1];
    p[2] ^= c[2];
  } else {
    std::memcpy(p, color.Plain(), 3);
  }
}

}  // namespace

void PatternPainter::Span(int32_t x1, int32_t x2, int32_t y) {
  if (!target_.ClipRun(x1, x2, y)) return;
  uint8_t* p = target_.Pixel(x1, y);
  if (const PatternRow* row = rows_.Find(tile_, y, pen_, back_, mix_)) {
    // The phase counts bytes, three to a column: column 7 of a tile 5 wide starts at phase 6.
    PaintFromRow(p, 3 * (int64_t{x2} - x1 + 1), *row, 3 * (x1 % tile_.Width()), mix_);
    return;
  }
  // The laid-out rows would take too much memory: pixel by pixel.
  const bool xorMix = mix_ == PatternMix::Xor;
  // The tile is const and stepping moves a cursor, so a copy is stepped.
  PatternTile cursor = tile_;
  cursor.StartRow(x1, y);
  for (int32_t x = x1; x <= x2; ++x, p += 3) {
    if (cursor.NextByte() != 0) {
      MixPixel(p, pen_, xorMix);
    } else if (mix_ != PatternMix::Masked) {
      MixPixel(p, back_, xorMix);
    }
  }
}

}  // namespace nivrafill

/*
 * Keeps one shared colour state and one shared painter each for solid, patterned and thick runs,
 * and turns runs into bitmap bytes. The exported setters change the state, and the painters read
 * it as runs arrive. SpanOutput stands before a painter during one call: it joins touching runs,
 * then hands over the last one and flushes when it is destroyed.
 */
#include "painters.h"

#include <algorithm>
#include <cstring>

#include "band_window.h"
#include "pattern_rows.h"
#include "pixel_runs.h"
#include "state.h"

namespace nivrafill {

namespace {

PaintState paintState;
SolidPainter solidPainter;
PatternRows patternRows;
PatternPainter patternPainter(patternRows);
ThickPainter thickPainter;

uint8_t* PixelAddress(const RasterTarget& t, int32_t x, int32_t y) { return t.Row(y) + 3 * std::ptrdiff_t{x}; }

// Copies of a laid-out tile row; each copy ends on the phase it began with.
void PaintFromRow(uint8_t* p, int64_t bytes, const PatternRow& row, int32_t phase, PatternMix mix) {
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
        // Where the mask is zero the source must be zero too, or the OR would alter a pixel meant
        // to stay.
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

void RunColor::Set(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  // The high byte comes first: 0x102030 gives the bytes 10 20 30, and ef df cf inverted.
  const uint8_t pixel[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
  for (int i = 0; i < kBytes; ++i) {
    plain_[i] = pixel[i % 3];
    inverted_[i] = static_cast<uint8_t>(~pixel[i % 3]);
  }
}

PaintState& Paint() { return paintState; }
SolidPainter& Solid() { return solidPainter; }
PatternPainter& Patterned() { return patternPainter; }
ThickPainter& Thick() { return thickPainter; }

void SolidPainter::PaintSpan(int32_t x1, int32_t x2, int32_t y) { SolidRuns().Span(x1, x2, y); }

void PatternPainter::PaintSpan(int32_t x1, int32_t x2, int32_t y) {
  const RasterTarget& t = Target();
  if (boundPattern_ == nullptr || !t.HasRow(y) || !ClipColumns(x1, x2, t.Width)) return;
  const Pattern& tile = *boundPattern_;
  const bool xorMix = paintState.XorFill != 0;
  // Xor wins over transparency: zero tile bytes then still mix in the back colour.
  const PatternMix mix = xorMix ? PatternMix::Xor : (paintState.Transparent ? PatternMix::Masked : PatternMix::Copy);
  uint8_t* p = PixelAddress(t, x1, y);
  if (const PatternRow* row = rows_.Find(tile, y, paintState, mix)) {
    PaintFromRow(p, 3 * (int64_t{x2} - x1 + 1), *row, 3 * (x1 % tile.Width()), mix);
    return;
  }
  Pattern cursor = tile;
  cursor.StartRow(x1, y);
  for (int32_t x = x1; x <= x2; ++x, p += 3) {
    if (cursor.NextByte() != 0) {
      MixPixel(p, paintState.Pen, xorMix);
    } else if (mix != PatternMix::Masked) {
      MixPixel(p, paintState.Back, xorMix);
    }
  }
}

void ThickPainter::PaintSpan(int32_t x1, int32_t x2, int32_t y) {
  // Overlapping bands must each be mixed in, as a pixel xored twice differs from one xored once,
  // so nothing is gathered here.
  if (paintState.XorFill) {
    const SolidRuns runs;
    // Counted in 64 bits, so that y + 2 cannot overflow near the largest int32_t.
    for (int64_t r = int64_t{y} - 2; r <= int64_t{y} + 2; ++r) PaintBandRow(runs, r, x1, x2);
    return;
  }
  // A run the window does not take is offered again once the gathered rows are painted.
  if (window_.Add(x1, x2, y)) return;
  Flush();
  window_.Add(x1, x2, y);
}

void ThickPainter::Flush() {
  if (!window_.IsEmpty()) window_.Paint(SolidRuns());
}

// Joining is settled here for the whole call, while the painters test XorFill at each run, so the
// flag must not change in between.
SpanOutput::SpanOutput(SpanPainter& painter) : painter_(painter), join_(paintState.XorFill == 0) {}

SpanOutput::~SpanOutput() {
  // The held run goes first, since the painter may itself keep it back until Flush.
  if (held_) painter_.PaintSpan(heldX1_, heldX2_, heldRow_);
  painter_.Flush();
}

}  // namespace nivrafill

using namespace nivrafill;

extern "C" {

void NIVRAFILL_CALL Fill_SetColors(int32_t penColor, int32_t backColor) {
  paintState.Pen.Set(penColor);
  paintState.Back.Set(backColor);
}

void NIVRAFILL_CALL Fill_SetPenColor(int32_t penColor) { paintState.Pen.Set(penColor); }

void NIVRAFILL_CALL Fill_SetXorFill(int32_t flag) { paintState.XorFill = static_cast<uint8_t>(flag); }

void NIVRAFILL_CALL Fill_SetTransparent(int32_t flag) { paintState.Transparent = static_cast<uint8_t>(flag); }

}  // extern "C"

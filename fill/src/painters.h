// Span painters: every pixel of a fill or stroke is written here, one
// horizontal run at a time. Also the colour state and the Pattern tile.
#pragma once

#include <array>
#include <cstdint>

#include "band_window.h"

namespace nivrafill {

// A rectangular tile of bytes anchored at bitmap pixel (0, 0), stepped with a
// row cursor so that a run costs two divisions, not one per pixel.
class Pattern {
 public:
  Pattern(const uint8_t* bytes, int32_t width, int32_t height) : bytes_(bytes), width_(width), height_(height) {}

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

// Three bytes in pixel order, ready to be written as runs: the colour
// repeated over 16 pixels, and its complement for xor mixing
// (NOT(d XOR c) == d XOR NOT c).
class RunColor {
 public:
  static constexpr int kPixels = 16;
  static constexpr int kBytes = 3 * kPixels;

  void Set(int32_t color);
  const uint8_t* Plain() const { return plain_.data(); }
  const uint8_t* Inverted() const { return inverted_.data(); }

 private:
  alignas(16) std::array<uint8_t, kBytes> plain_{};
  alignas(16) std::array<uint8_t, kBytes> inverted_{};
};

struct PaintState {
  RunColor Pen;
  RunColor Back;
  uint8_t XorFill = 0;
  uint8_t Transparent = 0;

  PaintState() {
    Pen.Set(0);
    Back.Set(0);
  }
};

PaintState& Paint();

class SpanPainter {
 public:
  // Paints columns x1 .. x2 of row y, both included, clipped to the target.
  virtual void PaintSpan(int32_t x1, int32_t x2, int32_t y) = 0;
  // Paints whatever the painter still holds back; called at the end of
  // every drawing call.
  virtual void Flush() {}

 protected:
  ~SpanPainter() = default;
};

class SolidPainter final : public SpanPainter {
 public:
  void PaintSpan(int32_t x1, int32_t x2, int32_t y) override;
};

class PatternRows;

class PatternPainter final : public SpanPainter {
 public:
  explicit PatternPainter(PatternRows& rows) : rows_(rows) {}
  void PaintSpan(int32_t x1, int32_t x2, int32_t y) override;
  void UsePattern(Pattern* pattern) { boundPattern_ = pattern; }

 private:
  PatternRows& rows_;
  Pattern* boundPattern_ = nullptr;
};

// Widens each run to a band five rows high, two columns wider each side.
// Painted run by run, a band repaints most pixels five times. Unless pixels
// are mixed by xor, runs are gathered over a window of rows instead, and each
// row of their bands is painted once.
class ThickPainter final : public SpanPainter {
 public:
  void PaintSpan(int32_t x1, int32_t x2, int32_t y) override;
  void Flush() override;

 private:
  BandWindow window_;
};
// Where the scan converter and the stroker send their runs during one call.
// Unless pixels are mixed by xor, painting a pixel twice changes nothing, so
// runs that touch on one row are joined before they reach the painter. The
// painter is flushed when the call ends, also when it ends by an exception.
class SpanOutput {
 public:
  explicit SpanOutput(SpanPainter& painter);
  ~SpanOutput();
  SpanOutput(const SpanOutput&) = delete;
  SpanOutput& operator=(const SpanOutput&) = delete;

  void Span(int32_t x1, int32_t x2, int32_t y) {
    if (!join_) {
      painter_.PaintSpan(x1, x2, y);
    } else if (held_ && y == heldRow_ && int64_t{x1} <= int64_t{heldX2_} + 1 && int64_t{x2} + 1 >= heldX1_) {
      heldX1_ = x1 < heldX1_ ? x1 : heldX1_;
      heldX2_ = x2 > heldX2_ ? x2 : heldX2_;
    } else {
      if (held_) painter_.PaintSpan(heldX1_, heldX2_, heldRow_);
      held_ = true;
      heldX1_ = x1;
      heldX2_ = x2;
      heldRow_ = y;
    }
  }

 private:
  SpanPainter& painter_;
  bool join_;
  bool held_ = false;
  int32_t heldX1_ = 0;
  int32_t heldX2_ = 0;
  int32_t heldRow_ = 0;
};

SolidPainter& Solid();
PatternPainter& Patterned();
ThickPainter& Thick();

}  // namespace nivrafill

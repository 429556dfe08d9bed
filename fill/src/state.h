// The one drawing state of the process: target, view and current painter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nivrafill.h"

namespace nivrafill {

class SpanPainter;

struct RasterTarget {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;

  bool HasPixels() const { return Width > 0 && Height > 0 && Bits != nullptr; }
  bool HasRow(int64_t y) const { return y >= 0 && y < Height; }
  // 64-bit product: a large or bottom-up bitmap must not wrap the offset.
  uint8_t* Row(int32_t y) const { return Bits + static_cast<std::ptrdiff_t>(int64_t{y} * Stride); }
};

struct ViewTransform {
  double ScaleX = 0;
  double ScaleY = 0;
  double OffsetX = 0;
  double OffsetY = 0;
};

RasterTarget& Target();
ViewTransform& View();
SpanPainter*& CurrentPainter();

// Runs an export body so that no exception leaves the library; a call that
// runs out of memory keeps whatever it painted so far.
template <class Body>
void Guarded(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace nivrafill

// Test fixture: a pixel buffer with guard bytes around it, the library state
// reset to a known baseline, and readable summaries of what was painted.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "drawing_calls.h"
#include "nivrafill.h"

namespace filltest {

// An id no test registers: selecting it returns to the solid painter.
inline constexpr int32_t kNoPattern = -1234567;
inline constexpr int32_t kWhite = 0xFFFFFF;

struct Polygon {
  std::vector<WorldPoint> Points;
  std::vector<int32_t> Counts;

  Polygon() = default;
  Polygon(std::initializer_list<std::initializer_list<WorldPoint>> rings);
  void AddRing(const std::vector<WorldPoint>& ring);
  Polygon Reversed() const;
  int32_t RingCount() const { return static_cast<int32_t>(Counts.size()); }
};

void Fill(const Polygon& p);
void Stroke(const Polygon& p);
void ThickStroke(const Polygon& p);
int32_t PointInPolygon(double x, double y, const Polygon& p);

// Resets every setting a test may have changed (the pattern registry cannot
// be emptied: tests use ids of their own).
void ResetDrawingState();

class Canvas {
 public:
  // The rows are padded so that a stride mistake shows; guard bytes before
  // and after the rows catch any write outside the target.
  Canvas(int32_t width, int32_t height, uint8_t background = 0, bool bottomUp = false);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Bind() const;  // InitBitmap on this canvas, through the thread's drawing calls
  uint8_t* PixelAt(int32_t x, int32_t y);
  const uint8_t* PixelAt(int32_t x, int32_t y) const;
  bool IsBackground(int32_t x, int32_t y) const;
  std::vector<uint8_t> Pixels() const;  // the target's pixel bytes only, row by row
  bool GuardsIntact() const;

  // Rows with changed pixels as "y: a-b c-d; ..." (columns inclusive).
  std::string Changed() const;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  static constexpr size_t kGuard = 64;
  static constexpr uint8_t kGuardByte = 0xA5;

  int32_t width_;
  int32_t height_;
  int32_t rowBytes_;
  uint8_t background_;
  bool bottomUp_;
  std::vector<uint8_t> memory_;
};

// The summary of rows first..last each changed over the same columns.
std::string Rows(int first, int last, const std::string& columns);

// Summary of the pixels a drawing call paints on a fresh canvas (white on
// black), and of those it paints an odd number of times (xor with colour 0
// inverts a pixel on every paint).
template <class Draw>
std::string Painted(int32_t width, int32_t height, Draw draw, bool oddOnly = false) {
  ResetDrawingState();
  Canvas c(width, height);
  c.Bind();
  if (oddOnly) {
    SetPenColor(0);
    SetXorFill(1);
  }
  draw();
  return c.GuardsIntact() ? c.Changed() : "guard bytes overwritten";
}

}  // namespace filltest

inline void PrintTo(const WorldPoint& p, std::ostream* os) { *os << "{" << p.X << "," << p.Y << "}"; }

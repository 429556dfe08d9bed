/*
 * Lets tests compare drawing calls by a short text of the pixels they changed. A Canvas owns the
 * memory, Bind makes it the target of the drawing calls, and afterwards GuardsIntact and Changed
 * read that memory back. The drawing settings live outside the Canvas, so ResetDrawingState has to
 * run before a test sets its own.
 */
#include "canvas.h"

#include <algorithm>

namespace filltest {

Polygon::Polygon(std::initializer_list<std::initializer_list<WorldPoint>> rings) {
  for (const auto& ring : rings) AddRing(std::vector<WorldPoint>(ring));
}

void Polygon::AddRing(const std::vector<WorldPoint>& ring) {
  Points.insert(Points.end(), ring.begin(), ring.end());
  Counts.push_back(static_cast<int32_t>(ring.size()));
}

Polygon Polygon::Reversed() const {
  Polygon out;
  size_t start = 0;
  for (int32_t count : Counts) {
    // Rings lie end to end, so counts {4, 3} put the second ring at point 4. The counts must be
    // non-negative and stay within Points, as they are used here unchecked.
    std::vector<WorldPoint> ring(Points.begin() + start, Points.begin() + start + count);
    std::reverse(ring.begin(), ring.end());
    out.AddRing(ring);
    start += count;
  }
  return out;
}

void Fill(const Polygon& p) { FillPolygon(p.Points.data(), p.Counts.data(), p.RingCount()); }
void Stroke(const Polygon& p) { StrokePolygon(p.Points.data(), p.Counts.data(), p.RingCount()); }
void ThickStroke(const Polygon& p) { ThickStrokePolygon(p.Points.data(), p.Counts.data(), p.RingCount()); }
int32_t PointInPolygon(double x, double y, const Polygon& p) {
  return PointTest(x, y, p.Points.data(), p.Counts.data(), p.RingCount());
}

namespace {
void AppendRow(std::string& summary, int y, const std::string& columns) {
  if (!summary.empty()) summary += "; ";
  summary += std::to_string(y);
  summary += ": ";
  summary += columns;
}
}  // namespace

std::string Rows(int first, int last, const std::string& columns) {
  std::string out;
  for (int y = first; y <= last; ++y) AppendRow(out, y, columns);
  return out;
}

void ResetDrawingState() {
  SetMatrix(1, 1, 0, 0);
  SetColors(kWhite, 0);
  SetXorFill(0);
  SetTransparent(0);
  SetPattern(kNoPattern);
}

Canvas::Canvas(int32_t width, int32_t height, uint8_t background, bool bottomUp)
    : width_(width),
      height_(height),
      rowBytes_(3 * width + 7),
      background_(background),
      bottomUp_(bottomUp),
      memory_(2 * kGuard + size_t(rowBytes_) * height, kGuardByte) {
  // The memory starts as guard bytes throughout and only pixels are overwritten: at width 24 a row
  // has 72 pixel bytes, then 7 of guard.
  for (int32_t y = 0; y < height_; ++y) std::fill_n(PixelAt(0, y), 3 * width_, background_);
}

// Takes the target away before memory_ is freed, whichever canvas was bound last.
Canvas::~Canvas() { InitBitmap(0, 0, 0, nullptr); }

void Canvas::Bind() const {
  const int32_t stride = bottomUp_ ? -rowBytes_ : rowBytes_;
  // The address is that of the top row in either layout. Bottom-up with 12 rows, row 0 is stored
  // as row 11, and the negative stride leads back towards the start of the memory.
  InitBitmap(width_, stride, height_, const_cast<uint8_t*>(PixelAt(0, 0)));
}

const uint8_t* Canvas::PixelAt(int32_t x, int32_t y) const {
  const int32_t storedRow = bottomUp_ ? height_ - 1 - y : y;
  return memory_.data() + kGuard + size_t(storedRow) * rowBytes_ + 3 * size_t(x);
}

uint8_t* Canvas::PixelAt(int32_t x, int32_t y) {
  return const_cast<uint8_t*>(static_cast<const Canvas&>(*this).PixelAt(x, y));
}

// A pixel painted in the background's own colour counts as unchanged, so a test must draw in
// another.
bool Canvas::IsBackground(int32_t x, int32_t y) const {
  const uint8_t* p = PixelAt(x, y);
  return p[0] == background_ && p[1] == background_ && p[2] == background_;
}

std::vector<uint8_t> Canvas::Pixels() const {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < height_; ++y) out.insert(out.end(), PixelAt(0, y), PixelAt(0, y) + 3 * width_);
  return out;
}

bool Canvas::GuardsIntact() const {
  // Guards: both ends of the memory and the padding at the end of each row.
  auto isGuard = [](uint8_t b) { return b == kGuardByte; };
  if (!std::all_of(memory_.begin(), memory_.begin() + kGuard, isGuard)) return false;
  if (!std::all_of(memory_.end() - kGuard, memory_.end(), isGuard)) return false;
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* pad = PixelAt(0, y) + 3 * width_;
    if (!std::all_of(pad, pad + (rowBytes_ - 3 * width_), isGuard)) return false;
  }
  return true;
}

std::string Canvas::Changed() const {
  std::string out;
  for (int32_t y = 0; y < height_; ++y) {
    std::string row;
    for (int32_t x = 0; x < width_; ++x) {
      if (IsBackground(x, y)) continue;
      // Extends the run to its last changed column, from which the loop goes on: columns 2, 3, 4
      // and 8 give "2-4 8-8".
      int32_t end = x;
      while (end + 1 < width_ && !IsBackground(end + 1, y)) ++end;
      if (!row.empty()) row += ' ';
      row += std::to_string(x);
      row += '-';
      row += std::to_string(end);
      x = end;
    }
    if (!row.empty()) AppendRow(out, y, row);
  }
  return out;
}

}  // namespace filltest

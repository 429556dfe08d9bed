#include "band_window.h"

#include <algorithm>
#include <limits>

#include "insertion_sort.h"
#include "solid_runs.h"

namespace nivrafill {

namespace {

// Bands of runs fewer than five columns apart touch: the band of their hull
// is the union of their bands.
bool BandsTouch(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
  return int64_t{b1} <= int64_t{a2} + 5 && int64_t{b2} + 5 >= a1;
}

// A column moved by a few, held to the int32 range: the target clips it.
int32_t Moved(int32_t column, int32_t by) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{column} + by, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void PaintBandRow(const SolidRuns& runs, int64_t row, int32_t x1, int32_t x2) {
  runs.Span(Moved(x1, -2), Moved(x2, 2), row);
}

bool BandWindow::Add(int32_t x1, int32_t x2, int32_t y) {
  if (IsEmpty()) {
    first_ = last_ = y;
    Slot(y) = Run{x1, x2};
    return true;
  }
  const int64_t first = std::min<int64_t>(first_, y);
  const int64_t last = std::max<int64_t>(last_, y);
  if (last - first >= kRows) return false;
  for (int64_t row = last_ + 1; row < y; ++row) Slot(row) = kNoRun;
  for (int64_t row = y + 1; row < first_; ++row) Slot(row) = kNoRun;
  Run& slot = Slot(y);
  if (y < first_ || y > last_ || slot.IsNone()) {
    slot = Run{x1, x2};
  } else if (BandsTouch(slot.X1, slot.X2, x1, x2)) {
    slot = Run{std::min(slot.X1, x1), std::max(slot.X2, x2)};
  } else {
    return false;
  }
  first_ = first;
  last_ = last;
  return true;
}

void BandWindow::Paint(const SolidRuns& runs) {
  for (int64_t row = first_ - 2; row <= last_ + 2; ++row) PaintRow(runs, row);
  last_ = first_ - 1;
}

// The union of the bands of the runs at most two rows away, painted as its
// unbroken pieces. Mostly each run's band touches the next one's, and the
// union is their hull; otherwise the runs are sorted to find the pieces.
void BandWindow::PaintRow(const SolidRuns& runs, int64_t row) {
  std::array<Run, 5> near;
  size_t count = 0;
  bool chained = true;
  for (int64_t r = std::max(row - 2, first_); r <= std::min(row + 2, last_); ++r) {
    const Run run = Slot(r);
    if (run.IsNone()) continue;
    chained = chained && (count == 0 || BandsTouch(near[count - 1].X1, near[count - 1].X2, run.X1, run.X2));
    near[count++] = run;
  }
  if (count == 0) return;
  if (chained) {
    Run hull = near[0];
    for (size_t k = 1; k < count; ++k) hull = Run{std::min(hull.X1, near[k].X1), std::max(hull.X2, near[k].X2)};
    PaintBandRow(runs, row, hull.X1, hull.X2);
    return;
  }
  InsertionSort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(count),
                [](const Run& a, const Run& b) { return a.X1 < b.X1; });
  Run piece = near[0];
  for (size_t k = 1; k < count; ++k) {
    if (BandsTouch(piece.X1, piece.X2, near[k].X1, near[k].X2)) {
      piece.X2 = std::max(piece.X2, near[k].X2);
    } else {
      PaintBandRow(runs, row, piece.X1, piece.X2);
      piece = near[k];
    }
  }
  PaintBandRow(runs, row, piece.X1, piece.X2);
}

}  // namespace nivrafill

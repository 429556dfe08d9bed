// Runs gathered over a window of rows and painted as the bands five rows
// high and four columns wider around them, each row of the bands once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nivrafill {

class SolidRuns;

// One row of the band around columns x1 .. x2: two columns wider each side,
// clipped to the target (RasterTarget::ClipRun).
void PaintBandRow(const SolidRuns& runs, int64_t row, int32_t x1, int32_t x2);

class BandWindow {
 public:
  BandWindow() { rows_.fill(kNoRun); }

  // False when the run cannot join; the window must then be painted first.
  bool Add(int32_t x1, int32_t x2, int32_t y);
  bool IsEmpty() const { return last_ < first_; }
  // Paints the bands of every run in the window and empties it.
  void Paint(const SolidRuns& runs);

 private:
  struct Run {
    int32_t X1;
    int32_t X2;
    bool IsNone() const { return X1 > X2; }
  };
  static constexpr Run kNoRun{1, 0};
  static constexpr int64_t kRows = 256;  // a power of two: rows map to slots by their low bits

  Run& Slot(int64_t row) { return rows_[static_cast<size_t>(row & (kRows - 1))]; }
  void PaintRow(const SolidRuns& runs, int64_t row);

  std::array<Run, kRows> rows_;
  int64_t first_ = 0;
  int64_t last_ = -1;  // the window is empty while last_ < first_
};

}  // namespace nivrafill

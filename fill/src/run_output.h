// Where the runs of one drawing call go, chosen once per call from the
// current painter: solid runs written in place, runs of the selected tile,
// or the five-pixel bands of a thick outline. What the scans need to know
// of it is settled then too (ScanPlan), so that they ask it only to paint.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "band_window.h"
#include "drawing_state.h"
#include "pattern_painter.h"
#include "pattern_rows.h"
#include "run_joiner.h"
#include "solid_runs.h"

namespace nivrafill {

// Kept from call to call, so that painting does not allocate.
struct PaintCaches {
  PatternRows Rows;
  BandWindow Bands;
};

// What the scans of one call read of its output, in place of asking it on
// every ring, segment or row.
struct ScanPlan {
  int32_t Width;
  int32_t Height;
  // Xor counts every segment by itself; otherwise vertices on one row may
  // be given as one segment.
  bool JoinsRows;
  // True when each pixel is painted once however many runs cover it, and a
  // run beyond the target's columns paints nothing. Not so for xor, nor for
  // the bands, which reach two pixels past a run.
  bool PaintsUnionInColumns;
  // A bitmap much larger than the caches (SolidRuns::LargerThanCaches).
  bool LargerThanCaches;
  // The solid runs, when runs go straight to the bitmap in the pen colour.
  const SolidRuns* Solid;
};

// Unless pixels are mixed by xor, painting a pixel twice changes nothing:
// runs that touch on one row are then joined before they reach a tile or
// the bands, and the bands of runs near each other are gathered and painted
// once. What is held back is painted when the output is destroyed, also
// when the call ends by an exception.
class RunOutput {
 public:
  RunOutput(const DrawingState& state, PaintCaches& caches);
  // Paints nothing: every run, clipped to the target's size, is appended to
  // collected, as painted without xor.
  RunOutput(const DrawingState& state, PaintCaches& caches, std::vector<Run>& collected);
  ~RunOutput();
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  const ScanPlan& Plan() const { return plan_; }

  // Span for a run known to lie within the target: 0 <= x1 <= x2 < width,
  // 0 <= y < height. Solid runs then skip the clipping.
  void SpanInside(int32_t x1, int32_t x2, int32_t y) {
    if (painter_ == Painter::Solid) {
      solid_.SpanInside(x1, x2, y);
    } else {
      Span(x1, x2, y);
    }
  }

  // SpanInside for a run of a row crowded with edges (SolidRuns::CrowdedSpanInside).
  void CrowdedSpanInside(int32_t x1, int32_t x2, int32_t y) {
    if (painter_ == Painter::Solid) {
      solid_.CrowdedSpanInside(x1, x2, y);
    } else {
      Span(x1, x2, y);
    }
  }

  // Paints columns x1 .. x2 of row y, both included, clipped to the target.
  void Span(int32_t x1, int32_t x2, int32_t y) {
    if (painter_ == Painter::Solid) {
      solid_.Span(x1, x2, y);
      return;
    }
    if (painter_ == Painter::Collect) {
      if (solid_.Bitmap().ClipRun(x1, x2, y)) collected_->push_back(Run{x1, x2, y});
      return;
    }
    Run released;
    if (xor_) {
      PaintHeldBack(Run{x1, x2, y});
    } else if (joiner_.Add(Run{x1, x2, y}, released)) {
      PaintHeldBack(released);
    }
  }

 private:
  void PaintHeldBack(const Run& run);
  void PaintBands(const Run& run);

  const Painter painter_;
  const bool xor_;
  const SolidRuns solid_;
  const ScanPlan plan_;
  std::optional<PatternPainter> pattern_;
  BandWindow& bands_;
  RunJoiner joiner_;
  std::vector<Run>* collected_ = nullptr;
};

}  // namespace nivrafill

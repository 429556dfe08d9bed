/*
 * Settles at construction how one call's runs are painted, and paints those that do not go
 * straight to the bitmap. They reach the pattern if there is one, otherwise the bands; without xor
 * they pass through the joiner first, and the destructor paints what is still held.
 */
#include "run_output.h"

namespace nivrafill {

namespace {

// Reads solid and may keep its address, so solid_ has to be declared before plan_.
ScanPlan PlanOf(Painter painter, bool xorMix, const SolidRuns& solid) {
  return ScanPlan{
      .Width = solid.Bitmap().Width,
      .Height = solid.Bitmap().Height,
      .JoinsRows = !xorMix,
      .PaintsUnionInColumns = !xorMix && painter != Painter::Thick,
      .LargerThanCaches = solid.LargerThanCaches(),
      .Solid = painter == Painter::Solid ? &solid : nullptr,
  };
}

}  // namespace

RunOutput::RunOutput(const DrawingState& state, PaintCaches& caches)
    : painter_(state.Current),
      xor_(state.XorFill),
      solid_(state.Target, state.Pen, state.XorFill),
      plan_(PlanOf(painter_, xor_, solid_)),
      bands_(caches.Bands) {
  if (painter_ == Painter::Pattern) {
    pattern_.emplace(state.Target, *state.SelectedTile, caches.Rows, state.Pen, state.Back, state.XorFill,
                     state.Transparent);
  }
}

// Painter::Collect leaves the plan's Solid null, so scans find no solid runs there to write
// through directly.
RunOutput::RunOutput(const DrawingState& state, PaintCaches& caches, std::vector<Run>& collected)
    : painter_(Painter::Collect),
      xor_(false),
      solid_(state.Target, state.Pen, false),
      plan_(PlanOf(painter_, xor_, solid_)),
      bands_(caches.Bands),
      collected_(&collected) {}

RunOutput::~RunOutput() {
  Run released;
  // The joiner goes first, since its last run may still land in the bands painted next.
  if (joiner_.Release(released)) PaintHeldBack(released);
  if (!bands_.IsEmpty()) bands_.Paint(solid_);
  FenceStreamedRuns();
}

void RunOutput::PaintHeldBack(const Run& run) {
  if (pattern_) {
    pattern_->Span(run.X1, run.X2, run.Y);
  } else {
    PaintBands(run);
  }
}

// Painted run by run, a band repaints most pixels five times; unless pixels
// are mixed by xor, runs are gathered over a window of rows instead.
void RunOutput::PaintBands(const Run& run) {
  // A run on row 10 is mixed into rows 8 to 12 at once; 64-bit rows keep Y - 2 and Y + 2 from
  // overflowing.
  if (xor_) {
    for (int64_t r = int64_t{run.Y} - 2; r <= int64_t{run.Y} + 2; ++r) PaintBandRow(solid_, r, run.X1, run.X2);
    return;
  }
  // On refusal, the gathered bands are painted before the run is offered again.
  if (bands_.Add(run.X1, run.X2, run.Y)) return;
  bands_.Paint(solid_);
  bands_.Add(run.X1, run.X2, run.Y);
}

}  // namespace nivrafill

#include "processor.h"

#if defined(NIVRAFILL_HAS_VARIANTS)
#include <bit>

#include "inside_ring.h"
#include "masked_runs.h"
#include "short_steps.h"

namespace nivrafill {

namespace {

// A ring of short steps, eight segments at a time, the others among them
// one by one: the same pixels in another order, so not where pixels are
// mixed by xor. False, with nothing painted, for a ring of fewer segments
// or whose first ones are mostly longer steps, as on coarse maps.
NIVRAFILL_SHORT_STEPS_TARGET bool StrokeShortSteps(const InsideRing<MaskedRuns<false>>& inside,
                                                   std::span<const DevicePoint> ring) {
  constexpr size_t kBlock = ShortSteps::kSegments;
  const size_t segments = ring.size() - 1;  // and the closing one
  if (segments < kBlock) return false;
  const DevicePoint* p = ring.data();
  const int32_t stride = inside.RunsOf().Bitmap().Stride;
  ShortSteps s = ShortStepsOf(p, inside.Rows(), stride);
  if (std::popcount(static_cast<unsigned>(s.Others)) > static_cast<int>(kBlock / 2)) return false;
  size_t i = 0;
  while (true) {
    inside.RunsOf().Runs(s.Offsets, s.Masks);
    for (unsigned others = s.Others; others != 0; others &= others - 1) {
      const size_t k = i + static_cast<size_t>(std::countr_zero(others));
      inside.PaintSegment(p[k], p[k + 1]);
    }
    i += kBlock;
    // Each block reads the point after its last segment.
    if (i + kBlock > segments) break;
    s = ShortStepsOf(p + i, inside.Rows(), stride);
  }
  for (; i < segments; ++i) inside.PaintSegment(p[i], p[i + 1]);
  inside.PaintSegment(p[segments], p[0]);
  return true;
}

// NOTE: flatten inlines the whole ring's loop here, where MaskedRuns may be
// inlined; its copies elsewhere stay compiled for every processor.
__attribute__((target("avx512f,avx512bw,avx512vl"), flatten)) void StrokeInsideMasked(std::span<DevicePoint> ring,
                                                                                      const SolidRuns& runs,
                                                                                      int32_t height, bool joinRows) {
  if (runs.Xor()) {
    InsideRing<MaskedRuns<true>>(MaskedRuns<true>(runs), height).Stroke(ring, joinRows);
    return;
  }
  if (CrowdsIntoPixels(ring)) ring = ring.first(DropRepeatedPoints(ring));
  const InsideRing<MaskedRuns<false>> inside(MaskedRuns<false>(runs), height);
  if (!StrokeShortSteps(inside, ring)) inside.Stroke(ring, joinRows);
}

}  // namespace

void UseAvx512BwStroke(ProcessorPaths& paths) { paths.StrokeInside = StrokeInsideMasked; }

}  // namespace nivrafill
#endif

// The segments of a ring that moves a row or less a vertex, as detailed
// coasts do at most scales: eight at a time, as runs decided without a
// branch. One by one, which of a segment's runs it paints (flat or steep,
// up or down) is a coin toss for the branch predictor, and its misses cost
// more than the stores. Included only where NIVRAFILL_HAS_VARIANTS is
// defined.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device_coords.h"
#include "edges.h"
#include "masked_runs.h"

#define NIVRAFILL_SHORT_STEPS_TARGET __attribute__((target("avx512f,avx512bw,avx512vl")))

namespace nivrafill {

// Two runs for each of eight segments: the first on the segment's top row,
// the second on the row below; each a byte offset into the bitmap and the
// byte mask of one masked store. A run the segment does
// not have is masked off, at a valid address. The segments that are not
// short steps are left to the caller, in Others.
struct ShortSteps {
  static constexpr int kSegments = 8;
  // A step of this many columns or fewer gives runs that one masked store
  // writes.
  static constexpr int32_t kMaxColumns = MaskedRuns<false>::kPixels - 1;

  __m512i Offsets[2];
  __m256i Masks[2];
  __mmask8 Others;
};

namespace short_steps {

// The columns and rows of points p[0] .. p[7], which fit 32 bits.
NIVRAFILL_SHORT_STEPS_TARGET inline void Load(const DevicePoint* p, __m256i& x, __m256i& y) {
  const __m512i a = _mm512_loadu_si512(p);
  const __m512i b = _mm512_loadu_si512(p + 4);
  x = _mm512_maskz_cvtepi64_epi32(0xff, _mm512_permutex2var_epi64(a, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), b));
  y = _mm512_maskz_cvtepi64_epi32(0xff, _mm512_permutex2var_epi64(a, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), b));
}

// The byte masks of runs of 1 .. MaskedRuns::kPixels pixels, zero where
// not shown.
NIVRAFILL_SHORT_STEPS_TARGET inline __m256i RunMasks(__m256i pixels, __mmask8 shown) {
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i bytes = _mm256_add_epi32(pixels, _mm256_add_epi32(pixels, pixels));
  return _mm256_maskz_sub_epi32(shown, _mm256_sllv_epi32(one, bytes), one);
}

NIVRAFILL_SHORT_STEPS_TARGET inline __m512i ByteOffsets(__m256i row, __m256i column, int32_t stride) {
  const __m512i rows = _mm512_maskz_mul_epi32(0xff, _mm512_maskz_cvtepi32_epi64(0xff, row), _mm512_set1_epi64(stride));
  return _mm512_add_epi64(
      rows, _mm512_maskz_mul_epi32(0xff, _mm512_maskz_cvtepi32_epi64(0xff, column), _mm512_set1_epi64(3)));
}

}  // namespace short_steps

// The segments p[0]-p[1] .. p[7]-p[8] of a ring whose every vertex lies in
// the target, painted as one segment at a time paints them: a flat segment
// its run, on the inner rows only; a steep one its top pixel and, on the row
// below, the run between its ends' columns.
NIVRAFILL_SHORT_STEPS_TARGET inline ShortSteps ShortStepsOf(const DevicePoint* p, const InnerRows& inner,
                                                            int32_t stride) {
  using namespace short_steps;
  __m256i x0, y0, x1, y1;
  Load(p, x0, y0);
  Load(p + 1, x1, y1);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i columns = _mm256_abs_epi32(_mm256_sub_epi32(x1, x0));
  const __m256i rows = _mm256_abs_epi32(_mm256_sub_epi32(y1, y0));
  const __mmask8 shortSteps =
      _mm256_cmple_epu32_mask(rows, one) & _mm256_cmple_epu32_mask(columns, _mm256_set1_epi32(ShortSteps::kMaxColumns));
  const __mmask8 steep = shortSteps & _mm256_cmpeq_epi32_mask(rows, one);
  const __mmask8 flat = shortSteps & static_cast<__mmask8>(~steep);
  const __m256i top = _mm256_min_epi32(y0, y1);
  const __mmask8 innerRow = _mm256_cmpge_epi32_mask(top, _mm256_set1_epi32(inner.First)) &
                            _mm256_cmple_epi32_mask(top, _mm256_set1_epi32(inner.Last));
  const __m256i topX = _mm256_mask_blend_epi32(_mm256_cmplt_epi32_mask(y0, y1), x1, x0);
  const __m256i left = _mm256_min_epi32(x0, x1);
  const __m256i runPixels = _mm256_add_epi32(columns, one);

  ShortSteps s;
  s.Offsets[0] = ByteOffsets(top, _mm256_mask_blend_epi32(flat, topX, left), stride);
  // A segment within one pixel adds nothing: the segment before it painted
  // that pixel, or would not have either, off the inner rows.
  // Measured: masked off, the 1:50m outline at 4096x2048 paints 20% faster.
  const __m256i moved = _mm256_or_si256(columns, rows);
  const __mmask8 moves = _mm256_test_epi32_mask(moved, moved);
  s.Masks[0] = RunMasks(_mm256_mask_blend_epi32(flat, one, runPixels), steep | (flat & innerRow & moves));
  s.Offsets[1] = _mm512_mask_blend_epi64(steep, s.Offsets[0], ByteOffsets(_mm256_add_epi32(top, one), left, stride));
  s.Masks[1] = RunMasks(runPixels, steep);
  s.Others = static_cast<__mmask8>(~shortSteps);
  return s;
}

// True when most of the first segments of a ring end on the pixel they
// start on, as where a detailed coast is drawn small: then dropping the
// repeated points costs less than painting their segments.
inline bool CrowdsIntoPixels(std::span<const DevicePoint> ring) {
  constexpr size_t kFirst = ShortSteps::kSegments;
  if (ring.size() <= kFirst) return false;
  size_t repeats = 0;
  for (size_t i = 0; i < kFirst; ++i) repeats += ring[i].X == ring[i + 1].X && ring[i].Y == ring[i + 1].Y;
  return repeats >= kFirst / 2;
}

// Drops, in place, each point on the pixel of the point before it, and
// returns how many are left (at least one). The segments such points end
// add no pixel to an outline, unless its pixels are mixed by xor.
NIVRAFILL_SHORT_STEPS_TARGET inline size_t DropRepeatedPoints(std::span<DevicePoint> ring) {
  DevicePoint* const p = ring.data();
  const size_t n = ring.size();
  size_t kept = 1;
  size_t i = 1;
  // Four points a vector, each compared with the one before it, kept in a
  // register (the first time, p[0] in every lane): the stores below may
  // have rewritten it.
  __m512i before = _mm512_maskz_broadcast_i32x4(0xffff, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  for (; i + 4 <= n; i += 4) {
    const __m512i points = _mm512_loadu_si512(p + i);
    const __mmask8 equal = _mm512_cmpeq_epi64_mask(points, _mm512_maskz_alignr_epi64(0xff, points, before, 6));
    const auto repeated = static_cast<__mmask8>(equal & (equal >> 1) & 0x55);
    const auto keep = static_cast<__mmask8>(~(repeated | (repeated << 1)));
    // NOTE: all four lanes are stored, at or below p + i: the points not
    // read yet stay as they were.
    _mm512_storeu_si512(p + kept, _mm512_maskz_compress_epi64(keep, points));
    kept += static_cast<size_t>(std::popcount(static_cast<unsigned>(keep))) / 2;
    before = points;
  }
  for (; i < n; ++i) {
    if (p[i].X != p[kept - 1].X || p[i].Y != p[kept - 1].Y) p[kept++] = p[i];
  }
  return kept;
}

}  // namespace nivrafill

#include "active_edges.h"
#include "processor.h"

#if defined(NIVRAFILL_HAS_VARIANTS)
#include <immintrin.h>

#include <limits>

namespace nivrafill {

namespace {

// The scalar step's operations on eight edges at once: x + slope in
// doubles and floor(x + 0.5) held to the int32 range give the same columns.
// Kept edges are packed in registers and stored whole: packing stores to
// memory are slow on some processors.
__attribute__((target("avx512f,avx512vl,popcnt"))) StepResult StepActiveAvx512(const ActiveArrays& edges, size_t count,
                                                                               int32_t row) {
  const __m512d half = _mm512_set1_pd(0.5);
  const __m512d int32Min = _mm512_set1_pd(std::numeric_limits<int32_t>::min());
  const __m256i lowest = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
  const __m256i highest = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i rows = _mm256_set1_epi32(row);
  size_t kept = 0;
  size_t outOfOrder = count;
  __m256i previous = lowest;  // every lane the column of the last edge kept
  for (size_t i = 0; i < count; i += 8) {
    const __mmask8 lanes = count - i >= 8 ? 0xff : static_cast<__mmask8>((1u << (count - i)) - 1);
    const __m256i bottom = _mm256_maskz_loadu_epi32(lanes, edges.Bottom + i);
    const __mmask8 keep = _mm256_mask_cmpge_epi32_mask(lanes, bottom, rows);
    const __m512d slope = _mm512_maskz_loadu_pd(lanes, edges.Slope + i);
    const __m512d x = _mm512_add_pd(_mm512_maskz_loadu_pd(lanes, edges.X + i), slope);
    const __m512d y = _mm512_add_pd(x, half);
    // Truncation answers INT32_MIN out of range; below a y in range that
    // is not whole it is one too high.
    // NOTE: the zero-masking forms, the same instructions: GCC 12 warns of
    // the plain forms' undefined source register.
    const __m256i truncated = _mm512_maskz_cvttpd_epi32(0xff, y);
    const __mmask8 above = _mm512_cmp_pd_mask(_mm512_maskz_cvtepi32_pd(0xff, truncated), y, _CMP_GT_OQ);
    __m256i column = _mm256_mask_sub_epi32(truncated, above, truncated, one);
    const __mmask8 far = _mm256_cmpeq_epi32_mask(truncated, lowest);
    const __mmask8 farLow = _mm512_mask_cmp_pd_mask(far, y, int32Min, _CMP_LE_OQ);
    column = _mm256_mask_mov_epi32(column, far, highest);
    column = _mm256_mask_mov_epi32(column, farLow, lowest);

    const __m256i packedColumn = _mm256_maskz_compress_epi32(keep, column);
    _mm512_storeu_pd(edges.X + kept, _mm512_maskz_compress_pd(keep, x));
    _mm512_storeu_pd(edges.Slope + kept, _mm512_maskz_compress_pd(keep, slope));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(edges.Bottom + kept), _mm256_maskz_compress_epi32(keep, bottom));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(edges.Column + kept), packedColumn);

    const unsigned packed = static_cast<unsigned>(__builtin_popcount(keep));
    // Each packed column against the one before it: [last, c0 .. c6].
    const __m256i before = _mm256_alignr_epi32(packedColumn, previous, 7);
    const __mmask8 crossed =
        _mm256_mask_cmpgt_epi32_mask(static_cast<__mmask8>((1u << packed) - 1), before, packedColumn);
    if (crossed != 0 && outOfOrder == count) outOfOrder = kept + static_cast<size_t>(__builtin_ctz(crossed));
    if (packed > 0) previous = _mm256_permutexvar_epi32(_mm256_set1_epi32(static_cast<int>(packed) - 1), packedColumn);
    kept += packed;
  }
  return {kept, outOfOrder < kept ? outOfOrder : kept};
}

// Sixteen columns at a time: a pair starts a new run where its first
// column lies more than one past the column before it.
__attribute__((target("avx512f,avx512vl"))) size_t JoinPairsAvx512(const int32_t* columns, size_t count,
                                                                   const RowRuns& runs) {
  const size_t paired = count & ~size_t{1};
  if (paired == 0) return 0;
  const __m512i one = _mm512_set1_epi32(1);
  const __mmask16 pairStarts = 0x5555;
  size_t joined = 0;
  size_t start = 0;
  // Lane j is column i + j; i is even, so even lanes start pairs.
  for (size_t i = 2; i < paired; i += 16) {
    const __mmask16 lanes = paired - i >= 16 ? 0xffff : static_cast<__mmask16>((1u << (paired - i)) - 1);
    const __m512i column = _mm512_maskz_loadu_epi32(lanes, columns + i);
    const __m512i before = _mm512_maskz_loadu_epi32(lanes, columns + i - 1);
    // column > before + 1 without overflow: before + 1 wraps only at the
    // largest column, which no column exceeds.
    __mmask16 gaps = _mm512_mask_cmpgt_epi32_mask(lanes & pairStarts, column, before);
    gaps = _mm512_mask_cmpneq_epi32_mask(gaps, column, _mm512_add_epi32(before, one));
    for (; gaps != 0; gaps &= gaps - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(gaps));
      runs.First[joined] = columns[start];
      runs.Last[joined] = columns[at - 1];
      ++joined;
      start = at;
    }
  }
  runs.First[joined] = columns[start];
  runs.Last[joined] = columns[paired - 1];
  return joined + 1;
}

}  // namespace

// From these many edges on, the wide step and join pay for their set-up.
void UseAvx512ActiveEdges(ProcessorPaths& paths) {
  paths.WideStepFrom = 8;
  paths.StepActiveWide = StepActiveAvx512;
  paths.WideJoinFrom = 16;
  paths.JoinPairsWide = JoinPairsAvx512;
}

}  // namespace nivrafill
#endif

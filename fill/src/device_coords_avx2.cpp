/*
 * Converts a ring of points to device coordinates two at a time with AVX2, an odd last point going
 * the two-lane way; on false, what was written to the output is to be discarded.
 */
#include "device_coords.h"
#include "processor.h"

#if defined(NIVRAFILL_HAS_VARIANTS)
#include <immintrin.h>

namespace nivrafill {

namespace {

// The same operations as the two-lane path, on two points at once; floor is
// exact, and so is its conversion within the int32 range.
__attribute__((target("avx2"))) bool ToDeviceInt32Avx2(const ViewTransform& view, const WorldPoint* points,
                                                       int32_t count, DevicePoint* out) {
  const __m256d scale = _mm256_setr_pd(view.ScaleX, view.ScaleY, view.ScaleX, view.ScaleY);
  const __m256d offset = _mm256_setr_pd(view.OffsetX, view.OffsetY, view.OffsetX, view.OffsetY);
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d signBit = _mm256_set1_pd(-0.0);
  const __m256d limit = _mm256_set1_pd(kInt32Limit);
  __m256d inRange = _mm256_cmp_pd(half, half, _CMP_EQ_OQ);
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256d v = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(&points[i].X), scale), offset), half);
    // The ordered compare fails for NaN too, and a lane once cleared stays cleared.
    inRange = _mm256_and_pd(inRange, _mm256_cmp_pd(_mm256_andnot_pd(signBit, v), limit, _CMP_LT_OQ));
    // Flooring first matters below zero: -0.25 becomes -1, where truncation alone gives 0.
    const __m128i floor = _mm256_cvttpd_epi32(_mm256_floor_pd(v));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_cvtepi32_epi64(floor));
  }
  if (_mm256_movemask_pd(inRange) != 15) return false;
  // For an odd count, the last point's own range check decides the answer.
  return i == count || ToDeviceInt32Sse2(view, points + i, count - i, out + i);
}

}  // namespace

// Calling the installed path needs a processor with AVX2; other entries stay as they are.
void UseAvx2RingConversion(ProcessorPaths& paths) { paths.RingToDeviceInt32 = ToDeviceInt32Avx2; }

}  // namespace nivrafill
#endif

#include "processor.h"
#include "solid_runs.h"

#if defined(NIVRAFILL_HAS_VARIANTS)
#include <immintrin.h>

namespace nivrafill {

namespace {

// Runs go out 192 bytes, 64 pixels, at a time.
constexpr int64_t kWideRunPixels = 64;
// SolidRuns::SpanInside passes shorter runs by before it reads the table.
static_assert(kWideRunPixels >= RunColor::kPixels);

// One 64-byte register of four 16-byte parts, a first.
__attribute__((target("avx512f"))) __m512i FourParts(__m128i a, __m128i b, __m128i c, __m128i d) {
  return _mm512_inserti32x4(_mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(a), b, 1), c, 2), d, 3);
}

// The colour's 48 bytes are three 16-byte parts q0 q1 q2, so 192 bytes of
// a run, three 64-byte stores, are q0 q1 q2 q0 | q1 q2 q0 q1 | q2 q0 q1 q2.
__attribute__((target("avx512f"))) void WriteWideRun(uint8_t* p, int64_t pixels, const uint8_t* run) {
  const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
  const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 16));
  const __m128i q2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 32));
  const __m512i c0 = FourParts(q0, q1, q2, q0);
  const __m512i c1 = FourParts(q1, q2, q0, q1);
  const __m512i c2 = FourParts(q2, q0, q1, q2);
  for (; pixels >= kWideRunPixels; pixels -= kWideRunPixels, p += 3 * kWideRunPixels) {
    _mm512_storeu_si512(p, c0);
    _mm512_storeu_si512(p + 64, c1);
    _mm512_storeu_si512(p + 128, c2);
  }
  WriteRun(p, pixels, run);
}

}  // namespace

// Measured: the maps' fills at 4096x2048 and beyond 2 to 7% faster.
void UseAvx512SolidRuns(ProcessorPaths& paths) {
  paths.WideRunFrom = kWideRunPixels;
  paths.WriteWideRun = WriteWideRun;
}

}  // namespace nivrafill
#endif

// Short runs written by one masked store, on processors that have byte
// masks (AVX-512BW with VL): no branch on a run's length and no load of
// the bitmap, where outlines mix short runs at random. Included only where
// NIVRAFILL_HAS_VARIANTS is defined.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "solid_runs.h"

namespace nivrafill {

// Only code compiled for those processors may call SpanInside: a function
// with their target that inlines it. Whether runs are mixed by xor is fixed
// for a type, so that the loops over runs hold no test of it.
template <bool kXor>
class MaskedRuns {
 public:
  // The longest run one masked store writes: 30 of the 32 bytes.
  static constexpr int64_t kPixels = 10;

  explicit MaskedRuns(const SolidRuns& runs) : runs_(runs) {}

  // Span for a run known to lie within the target, as SolidRuns::SpanInside.
  __attribute__((target("avx512bw,avx512vl"))) void SpanInside(int32_t x1, int32_t x2, int32_t y) const {
    const int64_t pixels = int64_t{x2} - x1 + 1;
    if (pixels > kPixels) {
      runs_.SpanInside(x1, x2, y);
      return;
    }
    uint8_t* p = runs_.Bitmap().Pixel(x1, y);
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + runs_.Bitmap().Stride), 1);
    const __mmask32 mask = kMasks[pixels];
    const __m256i color = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs_.Color()));
    // Masked-off bytes are neither read nor written, nor can they fault.
    if constexpr (kXor) {
      _mm256_mask_storeu_epi8(p, mask, _mm256_xor_si256(_mm256_maskz_loadu_epi8(mask, p), color));
    } else {
      _mm256_mask_storeu_epi8(p, mask, color);
    }
  }

  // Sixteen runs given by their byte offsets into the bitmap and byte masks,
  // eight to a vector (ShortSteps); a run masked off writes nothing. A fixed
  // count: leaving those out first costs a missed branch for every vector.
  // Not for xor: the runs may overlap, and only painting them twice is
  // harmless.
  __attribute__((target("avx512f,avx512bw,avx512vl"))) void Runs(const __m512i (&offsets)[2],
                                                                 const __m256i (&masks)[2]) const requires(!kXor) {
    alignas(64) int64_t offset[16];
    alignas(64) uint32_t mask[16];
    _mm512_store_si512(offset, offsets[0]);
    _mm512_store_si512(offset + 8, offsets[1]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(mask), masks[0]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(mask + 8), masks[1]);
    uint8_t* const bits = runs_.Bitmap().Bits;
    const __m256i color = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs_.Color()));
    for (int i = 0; i < 16; ++i) _mm256_mask_storeu_epi8(bits + offset[i], mask[i], color);
  }

  const RasterTarget& Bitmap() const { return runs_.Bitmap(); }

 private:
  // The bytes of 0 .. kPixels pixels, by number of pixels: a load in place
  // of a shift whose count waits for the run's length.
  static constexpr __mmask32 kMasks[kPixels + 1] = {0,       0x7,      0x3f,     0x1ff,     0xfff,     0x7fff,
                                                    0x3ffff, 0x1fffff, 0xffffff, 0x7ffffff, 0x3fffffff};

  const SolidRuns runs_;
};

}  // namespace nivrafill

#include "processor.h"

#if defined(NIVRAFILL_HAS_VARIANTS)
#include <gtest/gtest.h>

#include <vector>

#include "masked_runs.h"

namespace nivrafill {
namespace {

// Every run length that takes one masked store, and longer ones, at every
// column phase, written and mixed by xor: the bytes must be those of the
// plain runs, and none beside a run may change.
template <bool kXor>
__attribute__((target("avx512bw,avx512vl"))) void PaintMasked(const SolidRuns& runs, int32_t x1, int32_t x2,
                                                              int32_t y) {
  MaskedRuns<kXor>(runs).SpanInside(x1, x2, y);
}

template <bool kXor>
void ExpectMaskedRunsMatchPlainRuns() {
  constexpr int32_t kWidth = 40;
  constexpr int32_t kHeight = 16;
  constexpr int32_t kStride = 3 * kWidth + 1;
  RunColor pen;
  pen.Set(0x123456);
  std::vector<uint8_t> masked(static_cast<size_t>(kStride) * kHeight);
  for (size_t i = 0; i < masked.size(); ++i) masked[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> plain = masked;
  const SolidRuns maskedRuns(RasterTarget{masked.data(), kWidth, kHeight, kStride}, pen, kXor);
  const SolidRuns plainRuns(RasterTarget{plain.data(), kWidth, kHeight, kStride}, pen, kXor);
  for (int32_t pixels = 1; pixels <= kHeight; ++pixels) {
    for (int32_t first = 0; first + pixels <= kWidth; ++first) {
      PaintMasked<kXor>(maskedRuns, first, first + pixels - 1, pixels - 1);
      plainRuns.SpanInside(first, first + pixels - 1, pixels - 1);
    }
  }
  EXPECT_TRUE(masked == plain);
}

TEST(MaskedRuns, MatchPlainRunsWrittenAndMixedByXor) {
  if (!AskProcessor().Avx512BwVl) GTEST_SKIP() << "no AVX-512BW on this processor";
  ExpectMaskedRunsMatchPlainRuns<false>();
  ExpectMaskedRunsMatchPlainRuns<true>();
}

}  // namespace
}  // namespace nivrafill
#endif

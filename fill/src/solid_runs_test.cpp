#include "solid_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace nivrafill {
namespace {

// Long runs of crowded rows in a bitmap much larger than the caches are
// streamed in whole cache lines: at every start phase within a line and
// lengths across the colour's 48-byte period, the bytes must be those of
// plain stores, and none beside the run may change.
TEST(SolidRuns, CrowdedRunsInHugeBitmapsMatchPlainRuns) {
  constexpr int32_t kWidth = 4000;
  constexpr int32_t kHeight = 64 * 48 + 1;
  constexpr int32_t kStride = 3 * kWidth + 4;  // rows of every phase against the lines
  RunColor pen;
  pen.Set(0x123456);
  std::vector<uint8_t> streamed(static_cast<size_t>(kStride) * kHeight, 0xee);
  std::vector<uint8_t> plain = streamed;
  const SolidRuns streaming(RasterTarget{streamed.data(), kWidth, kHeight, kStride}, pen, false);
  const SolidRuns writing(RasterTarget{plain.data(), kWidth, kHeight, kStride}, pen, false);
  for (int32_t row = 0; row < kHeight - 1; ++row) {
    const int32_t first = row % 64;
    const int32_t last = first + 1023 + row / 64;
    streaming.CrowdedSpanInside(first, last, row);
    writing.SpanInside(first, last, row);
  }
  EXPECT_TRUE(streamed == plain);
  FenceStreamedRuns();
}

// Runs written 192 bytes at a time: at every start phase against the
// 64-byte lines and lengths across the 64-pixel step, the bytes must be
// those of the 16-byte stores, and none beside the run may change.
TEST(SolidRuns, WideRunsMatchPlainRuns) {
  if (!AskProcessor().Avx512Vl) GTEST_SKIP() << "no AVX-512 on this processor";
  RunColor pen;
  pen.Set(0x123456);
  constexpr size_t kBytes = 64 + 3 * 300 + 64;
  for (const ProcessorPaths& paths : PathsUpTo(AskProcessor())) {
    const int64_t step = paths.WideRunFrom;
    if (step == kNeverPixels) continue;
    for (size_t start = 0; start < 64; ++start) {
      for (int64_t pixels = step - 1; pixels <= 3 * step + 2; ++pixels) {
        std::vector<uint8_t> wide(kBytes, 0xee);
        std::vector<uint8_t> plain = wide;
        paths.WriteWideRun(wide.data() + start, pixels, pen.Bytes(false));
        WriteRun(plain.data() + start, pixels, pen.Bytes(false));
        ASSERT_TRUE(wide == plain) << start << " " << pixels;
      }
    }
  }
}

}  // namespace
}  // namespace nivrafill

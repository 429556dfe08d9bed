#include "inside_ring.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "processor.h"

namespace nivrafill {
namespace {

// A ring within the target: short steps (a detailed coast), points that
// repeat the one before (a coast drawn small), and jumps.
std::vector<DevicePoint> RandomRingInside(std::mt19937& rng, int32_t width, int32_t height) {
  std::uniform_int_distribution<int32_t> column(0, width - 1), row(0, height - 1), step(-2, 2), kind(0, 9);
  std::vector<DevicePoint> ring;
  DevicePoint at{column(rng), row(rng)};
  for (int n = 3 + static_cast<int>(rng() % 120); n > 0; --n) {
    ring.push_back(at);
    const int32_t k = kind(rng);
    if (k < 3) continue;  // the same pixel again
    if (k == 9) {
      at = DevicePoint{column(rng), row(rng)};
    } else {
      at.X = std::clamp<DeviceCoord>(at.X + step(rng), 0, width - 1);
      at.Y = std::clamp<DeviceCoord>(at.Y + step(rng) / 2, 0, height - 1);
    }
  }
  return ring;
}

// Every table's stroke of a ring inside the target paints the pixels of the
// portable one, written and mixed by xor (the short steps and the masked
// runs on processors with byte masks).
TEST(InsideRing, EveryProcessorPathPaintsThePortablePixels) {
  std::mt19937 rng(7);
  RunColor pen;
  pen.Set(0x102030);
  for (const ProcessorPaths& paths : PathsUpTo(AskProcessor())) {
    for (int trial = 0; trial < 200; ++trial) {
      const int32_t width = 2 + static_cast<int32_t>(rng() % 120), height = 2 + static_cast<int32_t>(rng() % 60);
      const std::vector<DevicePoint> ring = RandomRingInside(rng, width, height);
      for (const bool xorMix : {false, true}) {
        std::vector<uint8_t> byPath(static_cast<size_t>(3 * width * height), 0x55), portable = byPath;
        std::vector<DevicePoint> pathRing = ring, portableRing = ring;
        paths.StrokeInside(pathRing, SolidRuns(RasterTarget{byPath.data(), width, height, 3 * width}, pen, xorMix),
                           height, !xorMix);
        StrokeInsidePortable(portableRing,
                             SolidRuns(RasterTarget{portable.data(), width, height, 3 * width}, pen, xorMix), height,
                             !xorMix);
        ASSERT_TRUE(byPath == portable) << "trial " << trial << (xorMix ? ", xor" : "");
      }
    }
  }
}

}  // namespace
}  // namespace nivrafill

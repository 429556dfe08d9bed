#include <gtest/gtest.h>

#include <array>

#include "canvas.h"

namespace filltest {
namespace {

// The recursive 8 x 8 Bayer index matrix, built independently of the library.
std::array<std::array<int, 8>, 8> Bayer8() {
  std::array<std::array<int, 8>, 8> m{};
  for (int size = 1; size < 8; size *= 2) {
    for (int r = 0; r < size; ++r) {
      for (int c = 0; c < size; ++c) {
        const int v = 4 * m[r][c];
        m[r][c] = v;
        m[r][c + size] = v + 2;
        m[r + size][c] = v + 3;
        m[r + size][c + size] = v + 1;
      }
    }
  }
  return m;
}

// The threshold of pixel (x, y): the transposed Bayer index times 4.
int Threshold(int x, int y) { return 4 * Bayer8()[x % 8][y % 8]; }

TEST(Dither, BayerReferenceStartsAsExpected) {
  const auto m = Bayer8();
  EXPECT_EQ(m[0], (std::array<int, 8>{0, 32, 8, 40, 2, 34, 10, 42}));
}

TEST(Dither, EveryByteIsComparedWithItsPixelsThreshold) {
  // Over 16 x 16 pixels (the tile repeats): a byte equal to the threshold
  // goes to 0, one above it to 255, each of the three bytes on its own.
  ResetDrawingState();
  Canvas c(16, 16, 0, true);
  c.Bind();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int t = Threshold(x, y);
      uint8_t* p = c.PixelAt(x, y);
      p[0] = static_cast<uint8_t>(t), p[1] = static_cast<uint8_t>(t + 1), p[2] = 253;
    }
  }
  Fill_Dither();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = c.PixelAt(x, y);
      ASSERT_EQ(p[0], 0) << x << "," << y;
      ASSERT_EQ(p[1], 255) << x << "," << y;
      ASSERT_EQ(p[2], 255) << x << "," << y;
    }
  }
  EXPECT_TRUE(c.GuardsIntact());
}

TEST(Dither, KnownPixels) {
  ResetDrawingState();
  Canvas c(3, 2);
  c.Bind();
  const uint8_t in[2][3][3] = {{{0, 1, 255}, {192, 193, 100}, {48, 49, 0}},
                               {{128, 129, 0}, {64, 65, 0}, {176, 177, 0}}};
  const uint8_t out[2][3][3] = {{{0, 255, 255}, {0, 255, 0}, {0, 255, 0}}, {{0, 255, 0}, {0, 255, 0}, {0, 255, 0}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) std::copy_n(in[y][x], 3, c.PixelAt(x, y));
  Fill_Dither();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(std::equal(out[y][x], out[y][x] + 3, c.PixelAt(x, y))) << x << "," << y;
}

TEST(Dither, MidGreyBecomesHalfWhiteInEveryBlockAndIsStable) {
  ResetDrawingState();
  Canvas c(37, 19, 128);  // widths not a multiple of the tile
  c.Bind();
  Fill_Dither();
  for (int by = 0; by + 8 <= 19; by += 8) {
    for (int bx = 0; bx + 8 <= 37; bx += 8) {
      int white = 0;
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) white += c.PixelAt(x, y)[0] == 255;
      EXPECT_EQ(white, 32);
    }
  }
  const auto once = c.Pixels();
  Fill_Dither();
  EXPECT_EQ(c.Pixels(), once);
  EXPECT_TRUE(c.GuardsIntact());
}

}  // namespace
}  // namespace filltest

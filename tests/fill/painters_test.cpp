#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "canvas.h"

namespace filltest {
namespace {

// A two-point ring on one row is painted as two horizontal runs x1..x2.
Polygon HorizontalRun(double x1, double x2, double y) { return Polygon{{{x1, y}, {x2, y}}}; }

std::array<uint8_t, 3> Bytes(const Canvas& c, int x, int y) {
  const uint8_t* p = c.PixelAt(x, y);
  return {p[0], p[1], p[2]};
}

struct ClipCase {
  double X1, X2;
  const char* Painted;
};

TEST(SolidPainter, ClipsRunsToTheTargetColumns) {
  const ClipCase cases[] = {
      {-5, 3, "4: 0-3"}, {20, 30, "4: 20-23"}, {-10, -1, ""}, {24, 30, ""}, {5, 5, "4: 5-5"}, {-1e6, 1e6, "4: 0-23"},
  };
  for (const ClipCase& c : cases) {
    EXPECT_EQ(Painted(24, 12, [&] { Fill(HorizontalRun(c.X1, c.X2, 4)); }), c.Painted) << c.X1 << ".." << c.X2;
  }
}

TEST(Colors, LandInPixelByteOrderIgnoringTheTopByte) {
  for (int32_t color : {0x010203, static_cast<int32_t>(0xFF010203)}) {
    ResetDrawingState();
    Canvas c(8, 8);
    c.Bind();
    Fill_SetPenColor(color);
    Fill(HorizontalRun(2, 3, 4));
    EXPECT_EQ(Bytes(c, 2, 4), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(Bytes(c, 3, 4), (std::array<uint8_t, 3>{1, 2, 3}));
  }
}

TEST(Colors, LongRunsWriteEveryPixelAndNothingBeyond) {
  // Runs of every length up to a few wide stores, at every phase.
  ResetDrawingState();
  Canvas c(70, 3);
  c.Bind();
  for (int first = 0; first < 5; ++first) {
    for (int last = first; last < 70; ++last) {
      Canvas fresh(70, 3);
      fresh.Bind();
      Fill_SetPenColor(0x112233);
      Fill(HorizontalRun(first, last, 1));
      std::string expected = "1: " + std::to_string(first) + "-" + std::to_string(last);
      ASSERT_EQ(fresh.Changed(), expected);
      ASSERT_TRUE(fresh.GuardsIntact());
      ASSERT_EQ(Bytes(fresh, last, 1), (std::array<uint8_t, 3>{0x11, 0x22, 0x33}));
    }
  }
}

// Long runs are written one way in bitmaps the caches hold and another in
// larger ones, and 192 bytes at a time where the processor has AVX-512:
// every start phase within a cache line and lengths across the colour's
// 48-byte period, against the same runs in a smaller bitmap.
TEST(SolidPainter, LongRunsInHugeBitmapsPaintEveryPixelInColour) {
  const auto draw = [](int32_t width, int32_t height) {
    ResetDrawingState();
    Canvas c(width, height);
    c.Bind();
    Fill_SetPenColor(0x123456);
    int wrongPixels = 0;
    // Horizontal runs on the first and last rows are not painted.
    for (int32_t row = 1; row <= 64 * 48; ++row) {
      const int32_t first = row % 64;
      const int32_t last = first + 1023 + row / 64;
      Fill(HorizontalRun(first, last, row));
      for (int32_t x = first; x <= last; ++x) {
        wrongPixels += Bytes(c, x, row) != std::array<uint8_t, 3>{0x12, 0x34, 0x56};
      }
    }
    EXPECT_EQ(wrongPixels, 0) << width;
    return c.GuardsIntact() ? c.Changed() : "guard bytes overwritten";
  };
  // 11 MB and 37 MB of pixels.
  EXPECT_EQ(draw(1200, 3100), draw(4000, 3100));
}

// Short runs are written one way in bitmaps the caches hold and another in
// larger ones: both must paint the same pixels, at every run length.
TEST(SolidPainter, SameRunsInSmallAndLargeBitmaps) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> start(40, 600), step(-7, 7);
  std::vector<Polygon> shapes;
  for (int s = 0; s < 30; ++s) {
    std::vector<WorldPoint> ring{{start(rng), start(rng) * 0.7}};
    for (int n = 0; n < 60; ++n) {
      const WorldPoint& at = ring.back();
      ring.push_back({std::clamp(at.X + step(rng), 20.0, 639.0), std::clamp(at.Y + step(rng), 20.0, 460.0)});
    }
    shapes.emplace_back().AddRing(ring);
  }
  enum class Kind { Fill, Stroke, XorFill, XorStroke };
  for (Kind kind : {Kind::Fill, Kind::Stroke, Kind::XorFill, Kind::XorStroke}) {
    const auto draw = [&](int32_t width, int32_t height) {
      ResetDrawingState();
      Canvas c(width, height);
      c.Bind();
      Fill_SetPenColor(0x123456);
      Fill_SetXorFill(kind == Kind::XorFill || kind == Kind::XorStroke);
      for (const Polygon& shape : shapes) {
        kind == Kind::Fill || kind == Kind::XorFill ? Fill(shape) : Stroke(shape);
      }
      return c.GuardsIntact() ? c.Changed() : "guard bytes overwritten";
    };
    // 0.9 MB and 9.2 MB of pixels; the shapes stay in the smaller one.
    EXPECT_EQ(draw(640, 480), draw(1800, 1700)) << static_cast<int>(kind);
  }
}

TEST(XorFill, MixesEachByteAsComplementOfXor) {
  ResetDrawingState();
  Canvas c(40, 4);
  c.Bind();
  for (int x = 0; x < 40; ++x) {
    uint8_t* p = c.PixelAt(x, 2);
    p[0] = 0x0F, p[1] = 0xF0, p[2] = static_cast<uint8_t>(x);
  }
  Fill_SetPenColor(0x123456);
  Fill_SetXorFill(1);
  Fill(Polygon{{{0, 1}, {39, 1}, {39, 3}, {0, 3}}});  // row 2 lies inside: painted once
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(Bytes(c, x, 2), (std::array<uint8_t, 3>{0xE2, 0x3B, static_cast<uint8_t>(~(x ^ 0x56))})) << x;
  }
}

TEST(XorFill, ColourZeroInvertsAndWhiteLeavesUnchanged) {
  ResetDrawingState();
  Canvas c(24, 4, 0x5A);
  c.Bind();
  Fill_SetXorFill(0x100);  // only the lowest byte of a flag counts: still off
  Fill_SetPenColor(kWhite);
  Fill(Polygon{{{0, 1}, {23, 1}, {23, 2}, {0, 2}}});
  EXPECT_EQ(Bytes(c, 5, 1), (std::array<uint8_t, 3>{255, 255, 255}));

  Canvas d(24, 4, 0x5A);
  d.Bind();
  Fill_SetXorFill(1);
  Fill(HorizontalRun(0, 23, 1));
  EXPECT_EQ(d.Changed(), "");
  Fill_SetPenColor(0);
  Fill(HorizontalRun(0, 23, 2));  // the run there and back: twice
  EXPECT_EQ(d.Changed(), "");
  Fill(Polygon{{{3, 1}}});
  EXPECT_EQ(Bytes(d, 3, 1), (std::array<uint8_t, 3>{0xA5, 0xA5, 0xA5}));
}

class PatternPainterTest : public ::testing::Test {
 protected:
  // 3 x 2 tile; row 1 is set only at column 0.
  static constexpr uint8_t kTile[6] = {0, 0, 0, 9, 0, 0};
  static constexpr int32_t kId = 3001;
  static constexpr int32_t kPen = 0x0000FF, kBack = 0x00FF00;

  static void SetUpTestSuite() { Fill_RegisterPattern(kId, kTile, 3, 2); }
  void SetUp() override {
    ResetDrawingState();
    Fill_SetColors(kPen, kBack);
    Fill_SetPattern(kId);
  }
  // 'P' pen, 'B' back, '.' untouched, '?' anything else, for columns 0..n-1 of a row.
  static std::string Row(const Canvas& c, int y, int n) {
    std::string out;
    for (int x = 0; x < n; ++x) {
      const auto b = Bytes(c, x, y);
      out += b == std::array<uint8_t, 3>{0, 0, 255}   ? 'P'
             : b == std::array<uint8_t, 3>{0, 255, 0} ? 'B'
             : c.IsBackground(x, y)                   ? '.'
                                                      : '?';
    }
    return out;
  }
};

TEST_F(PatternPainterTest, TileIsAnchoredAtPixelZero) {
  Canvas c(12, 6);
  c.Bind();
  Fill(HorizontalRun(5, 9, 3));   // tile row 1, tile columns 2, 0, 1, 2, 0
  Fill(HorizontalRun(-4, 3, 1));  // clipped on the left: starts at tile column 0
  Fill(HorizontalRun(0, 11, 2));  // tile row 0: all zero bytes
  EXPECT_EQ(Row(c, 3, 12), ".....BPBBP..");
  EXPECT_EQ(Row(c, 1, 12), "PBBP........");
  EXPECT_EQ(Row(c, 2, 12), "BBBBBBBBBBBB");
}

TEST_F(PatternPainterTest, TransparentLeavesZeroBytesAloneUnlessXor) {
  Canvas c(12, 6);
  c.Bind();
  Fill_SetTransparent(1);
  Fill(HorizontalRun(0, 5, 1));
  EXPECT_EQ(Row(c, 1, 6), "P..P..");
  Fill_SetXorFill(1);
  Fill_SetColors(0xFFFFFF, 0);  // pen leaves pixels alone, back 0 inverts them
  Fill(Polygon{{{0, 3}}});
  EXPECT_EQ(Bytes(c, 0, 3), (std::array<uint8_t, 3>{0, 0, 0}));
  Fill(Polygon{{{1, 3}}});
  EXPECT_EQ(Bytes(c, 1, 3), (std::array<uint8_t, 3>{255, 255, 255}));
}

TEST_F(PatternPainterTest, LaterPenColourKeepsTheBackColour) {
  Canvas c(12, 6);
  c.Bind();
  Fill_SetPenColor(0x00FF00);  // pen now as the back colour was
  Fill(HorizontalRun(0, 2, 3));
  EXPECT_EQ(Row(c, 3, 3), "BBB");
  Fill_SetPattern(kNoPattern);
  Fill_SetPenColor(kPen);
  Fill(HorizontalRun(0, 2, 4));
  EXPECT_EQ(Row(c, 4, 3), "PPP");
}

TEST_F(PatternPainterTest, ThickBandsIgnoreThePattern) {
  Canvas c(12, 8);
  c.Bind();
  ThickStroke(Polygon{{{4, 4}}});
  EXPECT_EQ(Row(c, 2, 8), "..PPPPP.");
  EXPECT_EQ(Row(c, 6, 8), "..PPPPP.");
}

// A tile repeated 600 times across and 200 times down is the same pattern,
// but too large to keep laid out in colours: the pixel-by-pixel path must
// paint what the laid-out rows paint, with every mix and on runs long and short.
TEST(PatternMixes, LargeTileMatchesItsSmallRepeat) {
  const std::vector<uint8_t> small = {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};  // 5 x 3
  std::vector<uint8_t> large;
  for (int row = 0; row < 600; ++row) {
    for (int column = 0; column < 3000; ++column) large.push_back(small[(row % 3) * 5 + column % 5]);
  }
  Fill_RegisterPattern(3101, small.data(), 5, 3);
  Fill_RegisterPattern(3102, large.data(), 3000, 600);
  const Polygon shape{{{-3, 2}, {290, 9}, {150, 70}, {2, 44}}, {{40, 20}, {60, 20}, {50, 30}}};
  for (int mix = 0; mix < 3; ++mix) {
    std::vector<uint8_t> painted[2];
    for (int tile = 0; tile < 2; ++tile) {
      ResetDrawingState();
      Canvas c(300, 80, 0x5a);
      c.Bind();
      Fill_SetColors(0x123456, 0xabcdef);
      Fill_SetXorFill(mix == 1);
      Fill_SetTransparent(mix == 2);
      Fill_SetPattern(3101 + tile);
      Fill(shape);
      painted[tile] = c.Pixels();
    }
    EXPECT_EQ(painted[0], painted[1]) << "mix " << mix;
  }
}

TEST(Painters, NothingWithoutATarget) {
  ResetDrawingState();
  Fill_InitBitmap(0, 0, 0, nullptr);
  Fill(Polygon{{{0, 0}, {10, 0}, {10, 5}, {0, 5}}});
  Stroke(Polygon{{{0, 0}, {10, 5}}});
  ThickStroke(Polygon{{{3, 3}}});
  Fill_Dither();
  Fill_SetPattern(kNoPattern);
  for (int32_t bad : {0, -1, INT32_MIN}) {
    Canvas c(8, 8);
    Fill_InitBitmap(bad, 24, 8, c.PixelAt(0, 0));
    Fill(Polygon{{{0, 1}, {7, 1}, {7, 6}, {0, 6}}});
    ThickStroke(Polygon{{{3, 3}}});
    Fill_InitBitmap(8, 24, bad, c.PixelAt(0, 0));
    Fill(Polygon{{{0, 1}, {7, 1}, {7, 6}, {0, 6}}});
    ThickStroke(Polygon{{{3, 3}}});
    Fill_SetPattern(kNoPattern);
    EXPECT_EQ(c.Changed(), "");
  }
}

}  // namespace
}  // namespace filltest

// The pixel rules a context may choose for its fills, against the pixels a
// brute-force test of each pixel gives, and what they promise at shared
// edges and pixel borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "canvas.h"

namespace filltest {
namespace {

std::string PaintedUnder(int32_t rule, int32_t width, int32_t height, const std::vector<Polygon>& polygons,
                         bool oddOnly = false) {
  OwnContext context;
  DrawOn drawOn(context.Get());
  Nivra_SetPixelRule(context.Get(), rule);
  return Painted(
      width, height,
      [&] {
        for (const Polygon& p : polygons) Fill(p);
      },
      oddOnly);
}

struct RuleCase {
  const char* Name;
  Polygon Shape;
  std::string Centres;
  std::string Touched;
};

TEST(PixelRules, PaintTheirPixels) {
  const RuleCase cases[] = {
      {"box between centres", Polygon{{{1, 1}, {5, 1}, {5, 4}, {1, 4}}}, Rows(1, 3, "2-5"), Rows(1, 4, "1-5")},
      {"box on pixel borders", Polygon{{{-0.5, -0.5}, {3.5, -0.5}, {3.5, 2.5}, {-0.5, 2.5}}}, Rows(0, 2, "0-3"),
       Rows(0, 2, "0-3")},
      {"sliver inside one pixel", Polygon{{{2.1, 2.1}, {2.3, 2.1}, {2.2, 2.3}}}, "", "2: 2-2"},
      {"thin diagonal", Polygon{{{0.2, 0.2}, {3.8, 3.8}, {3.8, 3.7}}}, "", "0: 0-1; 1: 1-2; 2: 2-3; 3: 3-4; 4: 4-4"},
      {"square with a hole",
       Polygon{{{0.5, 0.5}, {6.5, 0.5}, {6.5, 6.5}, {0.5, 6.5}}, {{2.5, 2.5}, {4.5, 2.5}, {4.5, 4.5}, {2.5, 4.5}}},
       Rows(1, 2, "1-6") + "; " + Rows(3, 4, "1-2 5-6") + "; " + Rows(5, 6, "1-6"),
       Rows(1, 2, "1-6") + "; " + Rows(3, 4, "1-2 5-6") + "; " + Rows(5, 6, "1-6")},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PaintedUnder(NIVRA_PIXELS_CENTRES, 10, 10, {c.Shape}), c.Centres);
    EXPECT_EQ(PaintedUnder(NIVRA_PIXELS_TOUCHED, 10, 10, {c.Shape}), c.Touched);
  }
}

// Painted with xor, a pixel claimed by both neighbours would flip back.
TEST(PixelRules, NeighboursSharingEdgesShareNoPixel) {
  const std::vector<Polygon> tiles = {Polygon{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
                                      Polygon{{{4, 0}, {8, 0}, {8, 4}, {4, 4}}},
                                      Polygon{{{0, 4}, {4, 4}, {8, 7}, {0, 7}}}, Polygon{{{4, 4}, {8, 4}, {8, 7}}}};
  EXPECT_EQ(PaintedUnder(NIVRA_PIXELS_CENTRES, 10, 10, tiles, true), Rows(0, 6, "1-8"));
}

// A ring far right of the target crossing its rows' centre lines over 2^16
// times: the polygon's rows are then found the other way.
void AddFarZigzag(Polygon& p) {
  std::vector<WorldPoint> ring;
  for (int k = 0; k < 8000; ++k) ring.push_back({100 + k * 0.01, k % 2 ? 9.9 : 0.1});
  p.AddRing(ring);
}

// GDAL fills each ring turned clockwise (y up) and burns the centres along a
// horizontal edge whose x decreases then; a view that turns y over (north
// up) puts those edges at the other end of the rows.
TEST(PixelRules, CentresOnHorizontalEdgesAreThoseGdalBurns) {
  struct EdgeCase {
    const char* Name;
    Polygon Shape;
    double ScaleY;
    std::string Centres;
  };
  const Polygon box{{{1.2, 1}, {5.7, 1}, {5.7, 4}, {1.2, 4}}};
  const Polygon holed{{{0.3, 1}, {8.6, 1}, {8.6, 8}, {0.3, 8}}, {{2.2, 3}, {5.5, 3}, {5.5, 6}, {2.2, 6}}};
  const Polygon bowTie{{{1, 2}, {6, 2}, {1, 6}, {6, 6}}};
  const EdgeCase cases[] = {
      {"box", box, 1, Rows(1, 3, "2-5")},
      {"box, the other way round", box.Reversed(), 1, Rows(1, 3, "2-5")},
      {"box, y turned over", box, -1, Rows(5, 8, "2-5")},
      {"box, y turned over, the other way round", box.Reversed(), -1, Rows(5, 8, "2-5")},
      {"hole", holed, 1, Rows(1, 3, "1-8") + "; " + Rows(4, 5, "1-2 6-8") + "; " + Rows(6, 7, "1-8")},
      {"hole, y turned over", holed, -1, Rows(1, 2, "1-8") + "; " + Rows(3, 5, "1-2 6-8") + "; " + Rows(6, 8, "1-8")},
      {"bow-tie", bowTie, 1, "2: 2-6; 3: 3-4; 5: 3-4; 6: 2-6"},
      {"bow-tie, y turned over", bowTie, -1, "3: 2-6; 4: 3-4; 6: 3-4; 7: 2-6"},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Polygon far = c.Shape;
    AddFarZigzag(far);
    for (const Polygon& p : {c.Shape, far}) {
      for (bool oddOnly : {false, true}) {
        OwnContext context;
        DrawOn drawOn(context.Get());
        Nivra_SetPixelRule(context.Get(), NIVRA_PIXELS_CENTRES);
        const std::string painted = Painted(
            10, 10,
            [&] {
              SetMatrix(1, c.ScaleY, 0, c.ScaleY < 0 ? 9 : 0);
              Fill(p);
            },
            oddOnly);
        EXPECT_EQ(painted, c.Centres) << (&p == &far ? "far ring" : "") << (oddOnly ? " xor" : "");
      }
    }
  }
}

TEST(PixelRules, TheExportsAndNewContextsKeepTheLibrarysRule) {
  const Polygon sliver{{{2.1, 2.1}, {2.3, 2.1}, {2.2, 2.3}}};
  EXPECT_EQ(Painted(6, 6, [&] { Fill(sliver); }), "2: 2-2");
  EXPECT_EQ(PaintedUnder(NIVRA_PIXELS_ENDS, 6, 6, {sliver}), "2: 2-2");
  EXPECT_EQ(PaintedUnder(7, 6, 6, {sliver}), "2: 2-2");  // unknown: ignored
}

// Does the segment meet the open square of side 1 around (cx, cy)?
bool MeetsOpenSquare(WorldPoint p, WorldPoint q, double cx, double cy) {
  double t0 = 0, t1 = 1;
  auto slab = [&](double start, double delta, double low, double high) {
    if (delta == 0) return start > low && start < high;
    double a = (low - start) / delta, b = (high - start) / delta;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return true;
  };
  if (!slab(p.X, q.X - p.X, cx - 0.5, cx + 0.5) || !slab(p.Y, q.Y - p.Y, cy - 0.5, cy + 0.5)) return false;
  return t0 < t1 || (t0 == t1 && p.X == q.X && p.Y == q.Y);
}

std::string BruteForce(const Polygon& p, int32_t width, int32_t height, bool touched) {
  Canvas c(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      bool in = PointInPolygon(x, y, p) == 1;
      size_t start = 0;
      for (int32_t count : p.Counts) {
        for (int32_t i = 0; touched && !in && i < count; ++i) {
          in = MeetsOpenSquare(p.Points[start + i], p.Points[start + (i + 1) % count], x, y);
        }
        start += count;
      }
      if (in) std::fill_n(c.PixelAt(x, y), 3, 0xFF);
    }
  }
  return c.Changed();
}

// Random rings of random doubles: no centre lies on the outline, where the
// point test's tie rule differs. The last shape crosses the rows' centre
// lines over 2^16 times, as large polygons do, which are filled otherwise.
TEST(PixelRules, MatchATestOfEveryPixel) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> coord(-3, 33);
  std::uniform_int_distribution<int> points(3, 9), rings(1, 3);
  for (int shape = 0; shape <= 200; ++shape) {
    Polygon p;
    for (int r = shape == 200 ? 1 : rings(rng); r > 0; --r) {
      std::vector<WorldPoint> ring;
      for (int n = shape == 200 ? 8000 : points(rng); n > 0; --n) ring.push_back({coord(rng), coord(rng)});
      p.AddRing(ring);
    }
    SCOPED_TRACE(shape);
    EXPECT_EQ(PaintedUnder(NIVRA_PIXELS_CENTRES, 30, 28, {p}), BruteForce(p, 30, 28, false));
    EXPECT_EQ(PaintedUnder(NIVRA_PIXELS_TOUCHED, 30, 28, {p}), BruteForce(p, 30, 28, true));
  }
}

// The runs of a context with no pixels of its own, xor on (which they
// ignore), as Canvas::Changed shows pixels: touching runs would show apart.
std::string RunsUnder(int32_t rule, int32_t width, int32_t height, const Polygon& p) {
  OwnContext context;
  Nivra_InitBitmap(context.Get(), width, width * 3, height, nullptr);
  Nivra_SetMatrix(context.Get(), 1, 1, 0, 0);
  Nivra_SetPixelRule(context.Get(), rule);
  Nivra_SetXorFill(context.Get(), 1);
  const int32_t count =
      Nivra_FillPolygonRuns(context.Get(), p.Points.data(), p.Counts.data(), p.RingCount(), nullptr, 0);
  std::vector<NivraRun> runs(static_cast<size_t>(std::max(count, 0)));
  EXPECT_EQ(Nivra_FillPolygonRuns(context.Get(), p.Points.data(), p.Counts.data(), p.RingCount(), runs.data(), count),
            count);
  std::string shown;
  for (size_t i = 0; i < runs.size(); ++i) {
    const bool newRow = i == 0 || runs[i].Y != runs[i - 1].Y;
    if (newRow && i > 0 && runs[i].Y < runs[i - 1].Y) return "rows out of order";
    shown += newRow ? (i == 0 ? "" : "; ") + std::to_string(runs[i].Y) + ": " : " ";
    shown += std::to_string(runs[i].X1) + "-" + std::to_string(runs[i].X2);
  }
  return shown;
}

// Shapes reaching past the target, with horizontal edges and vertices on
// pixel centres, where the library's own rule paints runs that overlap.
TEST(PixelRules, RunsAreThePixelsAFillPaints) {
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> half(-8, 70), points(3, 9), rings(1, 3);
  for (int shape = 0; shape < 200; ++shape) {
    Polygon p;
    for (int r = rings(rng); r > 0; --r) {
      std::vector<WorldPoint> ring;
      for (int n = points(rng); n > 0; --n) ring.push_back({half(rng) / 2.0, half(rng) / 2.0});
      p.AddRing(ring);
    }
    SCOPED_TRACE(shape);
    for (int32_t rule : {NIVRA_PIXELS_ENDS, NIVRA_PIXELS_CENTRES, NIVRA_PIXELS_TOUCHED}) {
      EXPECT_EQ(RunsUnder(rule, 30, 28, p), PaintedUnder(rule, 30, 28, {p})) << "rule " << rule;
    }
  }
}

TEST(PixelRules, RunsFillAsMuchRoomAsGiven) {
  const Polygon box{{{0, 0}, {3, 0}, {3, 3}, {0, 3}}};  // 4 rows under the library's rule
  OwnContext context;
  Nivra_InitBitmap(context.Get(), 10, 30, 10, nullptr);
  Nivra_SetMatrix(context.Get(), 1, 1, 0, 0);
  NivraRun runs[4] = {};
  runs[2] = NivraRun{-7, -7, -7};
  EXPECT_EQ(Nivra_FillPolygonRuns(context.Get(), box.Points.data(), box.Counts.data(), 1, runs, 2), 4);
  EXPECT_EQ(runs[1].Y, 1);
  EXPECT_EQ(runs[2].X1, -7);  // past the room given: untouched
  EXPECT_EQ(Nivra_FillPolygonRuns(nullptr, box.Points.data(), box.Counts.data(), 1, runs, 4), -1);
  Nivra_InitBitmap(context.Get(), 0, 0, 10, nullptr);
  EXPECT_EQ(Nivra_FillPolygonRuns(context.Get(), box.Points.data(), box.Counts.data(), 1, runs, 4), 0);
}

}  // namespace
}  // namespace filltest

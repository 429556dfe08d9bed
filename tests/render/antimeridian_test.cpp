// The antimeridian cut on its own: which rings are cut, into what pieces,
// and when --antimeridian cuts them.
#include "sources/antimeridian.h"
#include "data/geo_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

namespace nivra::render {
namespace {

using Ring = std::vector<WorldPoint>;

// What is checked of one resulting ring. Bounds and area together pin down its place and size
// without fixing where the ring starts or which way it runs.
struct Piece {
  Bounds bounds;
  double area;
};

struct CutCase {
  const char* name;
  Ring ring;
  size_t cut;  // SplitAtAntimeridian's count: 0 when the ring stays as written
  // In the order in which the rings must come out: where there are two, the one reaching 180 comes
  // before the one starting at -180.
  std::vector<Piece> pieces;
};

// GoogleTest prints a failing parameter with this, so the case appears by name.
std::ostream& operator<<(std::ostream& out, const CutCase& cut) { return out << cut.name; }

// Shoelace formula, half the sum of the cross products of neighbouring points. For the triangle 0
// 0, 10 0, 10 10 the products are 0, 100 and 0, which gives 50.
double Area(std::span<const WorldPoint> ring) {
  double twice = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    // The modulo joins the last point to the first. In a closed ring these are the same point and
    // the product is 0, so open and closed rings give the same area.
    const WorldPoint& next = ring[(i + 1) % ring.size()];
    twice += ring[i].X * next.Y - next.X * ring[i].Y;
  }
  // The sign of the sum tells only the direction of the ring, which does not matter here.
  return std::abs(twice) / 2;
}

class AntimeridianCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(AntimeridianCut, GivesPiecesInsideTheMap) {
  const CutCase& expected = GetParam();
  Shape shape{expected.ring, {static_cast<int32_t>(expected.ring.size())}};
  // Changes the shape in place and counts the rings it cut, not the pieces: the ring around the
  // south pole counts as 1 and still gives one piece.
  EXPECT_EQ(SplitAtAntimeridian(shape), expected.cut);
  // Has to be fatal, because the loop below indexes ringCounts by the number of expected pieces.
  ASSERT_EQ(shape.ringCounts.size(), expected.pieces.size());
  // The points of all rings lie end to end, and a ring begins where the counts before it add up
  // to.
  size_t start = 0;
  for (size_t i = 0; i < expected.pieces.size(); ++i) {
    const auto count = static_cast<size_t>(shape.ringCounts[i]);
    const std::span<const WorldPoint> ring(shape.points.data() + start, count);
    start += count;
    // BoundsOf takes a shape, so the points of this ring are copied into a shape with a single
    // ring.
    const Bounds bounds = *BoundsOf(Shape{{ring.begin(), ring.end()}, {static_cast<int32_t>(count)}});
    const Piece& piece = expected.pieces[i];
    EXPECT_DOUBLE_EQ(bounds.minX, piece.bounds.minX) << "piece " << i;
    EXPECT_DOUBLE_EQ(bounds.minY, piece.bounds.minY) << "piece " << i;
    EXPECT_DOUBLE_EQ(bounds.maxX, piece.bounds.maxX) << "piece " << i;
    EXPECT_DOUBLE_EQ(bounds.maxY, piece.bounds.maxY) << "piece " << i;
    // The area is a sum of rounded products, so it gets a fixed tolerance, while the bounds may
    // differ only by a few units in the last place.
    EXPECT_NEAR(Area(ring), piece.area, 1e-9) << "piece " << i;
  }
}

// Rings closed as GeoJSON writes them: the last point repeats the first.
INSTANTIATE_TEST_SUITE_P(
    Rings, AntimeridianCut,
    ::testing::Values(
        // As topo2geo writes Fiji: the line named -180 and 180 in one ring.
        CutCase{"OnTheLineNamedBothWays",
                {{-180, -16.5}, {180, -16.5}, {179.5, -17}, {179, -16.5}, {180, -16}, {-180, -16.5}},
                1,
                {{{179, -17, 180, -16}, 0.5}}},
        CutCase{"OnTheLineFromBothSides",
                {{-180, -10},
                 {-170, -10},
                 {-170, 10},
                 {-180, 10},
                 {180, 10},
                 {170, 10},
                 {170, -10},
                 {180, -10},
                 {-180, -10}},
                1,
                {{{170, -10, 180, 10}, 200}, {{-180, -10, -170, 10}, 200}}},
        CutCase{"CrossingTwice",
                {{170, 0}, {-170, 0}, {-170, 10}, {170, 10}, {170, 0}},
                1,
                {{{170, 0, 180, 10}, 100}, {{-180, 0, -170, 10}, 100}}},
        // Closed along the pole, then cut where it passes the line.
        CutCase{"AroundTheNorthPole",
                {{-120, 70}, {0, 70}, {120, 70}, {-120, 70}},
                1,
                {{{-120, 70, 180, 90}, 6000}, {{-180, 70, -120, 90}, 1200}}},
        CutCase{"AroundTheSouthPoleThroughTheLine",
                {{-180, -60}, {-90, -60}, {0, -60}, {90, -60}, {180, -60}, {-180, -60}},
                1,
                {{{-180, -90, 180, -60}, 10800}}},
        // Data already cut at the line stays as written.
        CutCase{"CutAlongThePole",
                {{-180, -90}, {-180, -80}, {0, -80}, {180, -80}, {180, -90}, {-180, -90}},
                0,
                {{{-180, -90, 180, -80}, 3600}}},
        CutCase{"BandAroundTheWorld",
                {{-180, -10}, {180, -10}, {180, 10}, {-180, 10}, {-180, -10}},
                0,
                {{{-180, -10, 180, 10}, 7200}}},
        CutCase{"TouchingTheLineOnOneSide",
                {{-180, 0}, {-170, 0}, {-170, 10}, {-180, 10}, {-180, 0}},
                0,
                {{{-180, 0, -170, 10}, 100}}},
        CutCase{"FarFromTheLine", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0, {{{0, 0, 10, 10}, 50}}}));

struct ModeCase {
  const char* name;
  Antimeridian mode;
  double highestY;  // of a second feature: beyond 90, the data is not in degrees
  size_t cut;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& mode) { return out << mode.name; }

class AntimeridianMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AntimeridianMode, CutsTheCrossingRingAsTheModeSays) {
  const ModeCase& expected = GetParam();
  // Steps from 170 to -170 and back, so a cut makes two rings of it: 170 to 180 and -180 to -170.
  const Ring crossing{{170, 0}, {-170, 0}, {-170, 10}, {170, 10}, {170, 0}};
  // Does not come near the line itself; its top point alone decides whether the data passes for
  // degrees.
  const Ring other{{0, 0}, {10, 0}, {0, expected.highestY}, {0, 0}};
  // The counts 5 and 4 must equal the number of points in the two rings, with the closing point
  // included.
  std::vector<Feature> features{{0, {crossing, {5}}, {}}, {1, {other, {4}}, {}}};
  // Judged over all features together, so a height of 100 in the second one also decides for the
  // first.
  const bool inDegrees = LooksLikeDegrees(*BoundsOf(features));
  // Only the automatic mode follows inDegrees: at a height of 100 it cuts nothing, while the split
  // mode still cuts one ring, and the keep mode leaves the ring whole although the data is in
  // degrees.
  EXPECT_EQ(SplitFeaturesAtAntimeridian(expected.mode, inDegrees, features), expected.cut);
  EXPECT_EQ(features[0].shape.RingCount(), expected.cut == 0 ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, AntimeridianMode,
                         ::testing::Values(ModeCase{"AutoOnDegrees", Antimeridian::kAuto, 10, 1},
                                           ModeCase{"AutoOnOtherUnits", Antimeridian::kAuto, 100, 0},
                                           ModeCase{"SplitOnOtherUnits", Antimeridian::kSplit, 100, 1},
                                           ModeCase{"KeepOnDegrees", Antimeridian::kKeep, 10, 0}));

}  // namespace
}  // namespace nivra::render

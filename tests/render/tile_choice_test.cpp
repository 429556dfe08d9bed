// Which tiles a pyramid draws: those some feature's bounds come within
// three pixels of, zoom by zoom, column by column.
#include "tiles/tile_choice.h"
#include "tiles/web_mercator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nivra::render {

// Found by argument-dependent lookup, so outside the unnamed namespace.
std::ostream& operator<<(std::ostream& out, const Tile& tile) {
  return out << tile.z << '/' << tile.x << '/' << tile.y;
}

namespace {

struct ChoiceCase {
  const char* name;
  std::vector<Bounds> extents;  // in the world of zoom 0: 256 across
  int minZoom;
  int maxZoom;
  std::vector<Tile> tiles;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& choice) { return out << choice.name; }

class CandidateTilesOf : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CandidateTilesOf, AreTheTilesTheExtentsComeNear) {
  const ChoiceCase& expected = GetParam();
  std::vector<Extent> extents;
  for (const Bounds& whole : expected.extents) extents.push_back({whole, {whole}});
  const CandidateTiles candidates({expected.minZoom, expected.maxZoom}, extents);
  EXPECT_EQ(candidates.List(), expected.tiles);
  // The marks answer for every tile, and for none beyond the zooms.
  size_t marked = 0;
  for (int z = expected.minZoom - 1; z <= expected.maxZoom + 1; ++z) {
    for (int x = -1; x <= (1 << std::max(z, 0)); ++x) {
      for (int y = -1; y <= (1 << std::max(z, 0)); ++y) marked += candidates.Contains({z, x, y});
    }
  }
  EXPECT_EQ(marked, expected.tiles.size());
}

// At zoom 2 a tile is 64 units across and three pixels are 0.75.
INSTANTIATE_TEST_SUITE_P(
    Extents, CandidateTilesOf,
    ::testing::Values(
        ChoiceCase{"NoFeatures", {}, 0, 2, {}}, ChoiceCase{"ZoomZeroIsTheWorld", {{10, 10, 11, 11}}, 0, 0, {{0, 0, 0}}},
        ChoiceCase{"InsideOneTile", {{80, 80, 100, 100}}, 2, 2, {{2, 1, 1}}},
        ChoiceCase{"WithinTheMarginOfTheTileBeside", {{63.5, 80, 70, 90}}, 2, 2, {{2, 0, 1}, {2, 1, 1}}},
        ChoiceCase{"BeyondTheMargin", {{64.8, 80, 70, 90}}, 2, 2, {{2, 1, 1}}},
        ChoiceCase{"ColumnByColumn", {{0, 0, 256, 256}}, 0, 1, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}},
        ChoiceCase{"TwoFeaturesOneTileOnce", {{1, 1, 2, 2}, {3, 3, 4, 4}}, 1, 1, {{1, 0, 0}}},
        ChoiceCase{"OutsideTheWorldClamped", {{-20, 300, -10, 310}}, 1, 1, {{1, 0, 1}}}));

TEST(NearArea, IsTheTileWithThreePixelsAround) {
  const Bounds area = NearArea({2, 1, 3});
  EXPECT_DOUBLE_EQ(area.minX, 64 - 0.75);
  EXPECT_DOUBLE_EQ(area.minY, 192 - 0.75);
  EXPECT_DOUBLE_EQ(area.maxX, 128 + 0.75);
  EXPECT_DOUBLE_EQ(area.maxY, 256 + 0.75);
}

TEST(ProjectFeatures, GivesTheBoundsOfEachFeatureAndRingInWebMercator) {
  std::vector<Feature> features{{0, {{{-180, 0}, {0, 0}, {0, 85.0511287798}, {180, -89}}, {2, 2}}, {}}};
  const std::vector<Extent> extents = ProjectFeatures(features);
  ASSERT_EQ(extents.size(), 1u);
  EXPECT_NEAR(extents[0].whole.minX, 0, 1e-9);
  EXPECT_NEAR(extents[0].whole.maxX, 256, 1e-9);
  EXPECT_NEAR(extents[0].whole.minY, 0, 1e-6);    // the top edge of the square world
  EXPECT_NEAR(extents[0].whole.maxY, 256, 1e-6);  // latitudes beyond it land on its edge
  ASSERT_EQ(extents[0].rings.size(), 2u);
  EXPECT_NEAR(extents[0].rings[0].minY, 128, 1e-9);  // the equator
  EXPECT_NEAR(extents[0].rings[0].maxY, 128, 1e-9);
  EXPECT_NEAR(extents[0].rings[1].minX, 128, 1e-9);
}

}  // namespace
}  // namespace nivra::render

// Each feature's colour and hatch from the properties the run asked for by
// name: --color-by's and --pattern-where's, one property or two.
#include "style/style.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nivra::render {
namespace {

using Properties = std::map<std::string, std::string>;

// The palette goes in with red first: the cases expect the first distinct value met among the
// features to be filled red and the second blue.
constexpr Rgb kRed{0xff, 0, 0};
constexpr Rgb kBlue{0, 0, 0xff};

// As a reader fills them: the query's names, in its order.
std::vector<Feature> FeaturesWith(const std::vector<Properties>& properties, const PropertyQuery& query) {
  std::vector<Feature> features;
  for (const Properties& own : properties) {
    // The first member is the feature's index, since size() is read before the new element goes
    // in: 0, 1, 2 and so on.
    Feature& feature = features.emplace_back(Feature{features.size(), {}, {}});
    for (const std::string& name : query.Names()) {
      const auto value = own.find(name);
      // A property the feature lacks goes in as nullopt rather than being left out, so that
      // position i holds the value of the query's name i in each feature.
      feature.properties.push_back(value == own.end() ? std::nullopt : std::optional(value->second));
    }
  }
  return features;
}

// One set of options and what the features should come out as. Entry i of fills and of hatched
// belongs to feature i, so a new case needs these three lists to be of one length.
struct StyleCase {
  const char* name;
  std::optional<std::string> colorBy;
  std::optional<PropertyMatch> patternWhere;
  // Distinct names the query should hold: a property that both options name counts once.
  size_t namesRead;
  std::vector<Properties> features;
  std::vector<Rgb> fills;
  std::vector<bool> hatched;
};

// GoogleTest prints a case through this operator, so a failure shows the case's name instead of
// its bytes.
std::ostream& operator<<(std::ostream& out, const StyleCase& style) { return out << style.name; }

class StyleOf : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleOf, ReadsEachPropertyByName) {
  const StyleCase& expected = GetParam();
  StyleSettings options;
  options.colorBy = expected.colorBy;
  options.patternWhere = expected.patternWhere;
  // The pattern is set in each case, so patternWhere alone decides what is hatched: without it,
  // all four features of ColourByAlone are.
  options.pattern = "diagonal";
  options.palette = {kRed, kBlue};
  // The query has to come first, because FeaturesWith lays out each feature's values in the order
  // of its names.
  const PropertyQuery query = WantedProperties(options);
  EXPECT_EQ(query.Names().size(), expected.namesRead);
  const MapStyle style = MakeStyle(options, FeaturesWith(expected.features, query));
  // Fatal on a mismatch, since the loop below indexes style.features up to the expected length.
  ASSERT_EQ(style.features.size(), expected.fills.size());
  for (size_t i = 0; i < expected.fills.size(); ++i) {
    EXPECT_EQ(style.features[i].fill, expected.fills[i]) << "feature " << i;
    EXPECT_EQ(style.features[i].hatched, expected.hatched[i]) << "feature " << i;
  }
}

// OnePropertyForBoth pins down the order of colours: Peru appears first though Fiji sorts before
// it, and Peru takes red, so colours follow appearance and not the alphabet. In ColourByAlone the
// feature without a kind falls back to kDefaultFill.
INSTANTIATE_TEST_SUITE_P(Options, StyleOf,
                         ::testing::Values(StyleCase{"ColourByAlone",
                                                     "kind",
                                                     std::nullopt,
                                                     1,
                                                     {{{"kind", "a"}}, {{"kind", "b"}}, {{"kind", "a"}}, {}},
                                                     {kRed, kBlue, kRed, kDefaultFill},
                                                     {true, true, true, true}},
                                           StyleCase{"PatternWhereAlone",
                                                     std::nullopt,
                                                     PropertyMatch{"name", "Fiji"},
                                                     1,
                                                     {{{"name", "Fiji"}}, {{"name", "Peru"}}},
                                                     {kDefaultFill, kDefaultFill},
                                                     {true, false}},
                                           StyleCase{
                                               "TwoProperties",
                                               "kind",
                                               PropertyMatch{"name", "Fiji"},
                                               2,
                                               {{{"kind", "a"}, {"name", "Peru"}}, {{"kind", "b"}, {"name", "Fiji"}}},
                                               {kRed, kBlue},
                                               {false, true}},
                                           StyleCase{"OnePropertyForBoth",
                                                     "name",
                                                     PropertyMatch{"name", "Fiji"},
                                                     1,
                                                     {{{"name", "Peru"}}, {{"name", "Fiji"}}},
                                                     {kRed, kBlue},
                                                     {false, true}}));

}  // namespace
}  // namespace nivra::render

/*
 * Resolves the options into map-wide settings and one FeatureStyle per feature. MakeStyle goes
 * through the features once, looking their properties up with the query WantedProperties builds
 * and getting category colours from CategoryColors. Colours depend on the order of the features,
 * since a category takes its colour when first met.
 */
#include "style.h"

#include "patterns.h"

#include <unordered_map>

namespace nivra::render {
namespace {

// Categories get palette colours in order of first appearance, wrapping
// around when there are more categories than colours.
class CategoryColors {
 public:
  explicit CategoryColors(const std::vector<Rgb>& palette) : palette_(palette) {}

  size_t Count() const { return assigned_.size(); }

  Rgb For(const std::string& category) {
    // The colour is worked out before the insertion, so size() counts the categories already seen:
    // with 12 colours, the 13th category gets index 12 % 12 = 0. A category seen before keeps its
    // colour. An empty palette would make this a division by zero.
    const auto [entry, isNew] = assigned_.try_emplace(category, palette_[assigned_.size() % palette_.size()]);
    return entry->second;
  }

 private:
  // Not a copy: the palette must outlive this object.
  const std::vector<Rgb>& palette_;
  std::unordered_map<std::string, Rgb> assigned_;
};

}  // namespace

PropertyQuery WantedProperties(const Options& options) {
  PropertyQuery wanted;
  if (options.colorBy) wanted.Add(*options.colorBy);
  if (options.patternWhere) wanted.Add(options.patternWhere->key);
  if (options.burn) wanted.Add(*options.burn);
  return wanted;
}

MapStyle MakeStyle(const Options& options, const std::vector<Feature>& features) {
  MapStyle style{.outline = options.outline,
                 .thickOutline = options.thickOutline,
                 .patternId = options.pattern ? PatternId(*options.pattern) : kSolidPatternId,
                 .patternColor = options.patternColor,
                 .transparentPattern = options.transparentPattern,
                 .xorFill = options.xorFill,
                 .dither = options.dither};
  const PropertyQuery wanted = WantedProperties(options);
  CategoryColors categories(options.palette.empty() ? DefaultPalette() : options.palette);
  for (const Feature& feature : features) {
    const auto& category = options.colorBy ? wanted.ValueOf(feature, *options.colorBy) : std::nullopt;
    const bool hatched =
        options.pattern &&
        (!options.patternWhere || wanted.ValueOf(feature, options.patternWhere->key) == options.patternWhere->value);
    // The default fill does not count as given, so a transparent hatch on such a feature leaves
    // filledUnderHatch false.
    const bool colourGiven = category || options.fill;
    style.features.push_back({category ? categories.For(*category) : options.fill.value_or(kDefaultFill), hatched,
                              hatched && options.transparentPattern && colourGiven});
    style.hatchedCount += hatched;
  }
  style.categoryCount = categories.Count();
  return style;
}

}  // namespace nivra::render

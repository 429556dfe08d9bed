/*
 * Works out how each feature is painted from the StyleSettings and the features' properties.
 * MakeStyle copies the map-wide settings, then makes one pass in which CategoryColors hands out
 * colours and the hatch condition is tested, adding up the counts as it goes. Styles are appended
 * in feature order, which is what keeps them parallel to the features.
 */
#include "style/style.h"

#include "style/patterns.h"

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
    // try_emplace leaves an existing entry alone, so a repeated category gets its first colour
    // back. Past the palette's end colours are shared: with 3 colours, the 4th category looks like
    // the 1st.
    const auto [entry, isNew] = assigned_.try_emplace(category, palette_[assigned_.size() % palette_.size()]);
    return entry->second;
  }

 private:
  // Refers to the settings' own palette or the static default; a temporary would dangle.
  const std::vector<Rgb>& palette_;
  std::unordered_map<std::string, Rgb> assigned_;
};

}  // namespace

PropertyQuery WantedProperties(const StyleSettings& settings, const std::optional<std::string>& burn) {
  PropertyQuery wanted;
  if (settings.colorBy) wanted.Add(*settings.colorBy);
  if (settings.patternWhere) wanted.Add(settings.patternWhere->key);
  if (burn) wanted.Add(*burn);
  return wanted;
}

MapStyle MakeStyle(const StyleSettings& settings, const std::vector<Feature>& features) {
  // An unknown pattern name throws here, before any feature is looked at. patternId follows the
  // pattern setting alone: when patternWhere matches no feature it still names the hatch, and
  // hatchedCount is 0. pixelRule keeps its default.
  MapStyle style{.outline = settings.outline,
                 .thickOutline = settings.thickOutline,
                 .patternId = settings.pattern ? PatternId(*settings.pattern) : kSolidPatternId,
                 .patternColor = settings.patternColor,
                 .transparentPattern = settings.transparentPattern,
                 .xorFill = settings.xorFill,
                 .dither = settings.dither};
  const PropertyQuery wanted = WantedProperties(settings);
  // Replacing an empty palette keeps the modulo in CategoryColors from dividing by zero.
  CategoryColors categories(settings.palette.empty() ? DefaultPalette() : settings.palette);
  for (const Feature& feature : features) {
    const auto& category = settings.colorBy ? wanted.ValueOf(feature, *settings.colorBy) : std::nullopt;
    const bool hatched =
        settings.pattern &&
        (!settings.patternWhere || wanted.ValueOf(feature, settings.patternWhere->key) == settings.patternWhere->value);
    const bool colourGiven = category || settings.fill;
    // A feature without a category value falls back to the given fill, then to the default.
    style.features.push_back({category ? categories.For(*category) : settings.fill.value_or(kDefaultFill), hatched,
                              hatched && settings.transparentPattern && colourGiven});
    style.hatchedCount += hatched;
  }
  // Counts distinct values, not colours, so it can exceed the palette's size.
  style.categoryCount = categories.Count();
  return style;
}

}  // namespace nivra::render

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
    const auto [entry, isNew] = assigned_.try_emplace(category, palette_[assigned_.size() % palette_.size()]);
    return entry->second;
  }

 private:
  const std::vector<Rgb>& palette_;
  std::unordered_map<std::string, Rgb> assigned_;
};

}  // namespace

std::vector<std::string> WantedProperties(const Options& options) {
  std::vector<std::string> wanted;
  if (options.colorBy) wanted.push_back(*options.colorBy);
  if (options.patternWhere) wanted.push_back(options.patternWhere->key);
  if (options.burn) wanted.push_back(*options.burn);
  return wanted;
}

MapStyle MakeStyle(const Options& options, const std::vector<Feature>& features) {
  MapStyle style{{},
                 options.outline,
                 options.thickOutline,
                 options.pattern ? PatternId(*options.pattern) : kSolidPatternId,
                 options.patternColor,
                 options.transparentPattern,
                 options.xorFill,
                 options.dither,
                 0,
                 0};
  CategoryColors categories(options.palette.empty() ? DefaultPalette() : options.palette);
  const size_t whereIndex = options.colorBy ? 1 : 0;
  for (const Feature& feature : features) {
    const auto& category = options.colorBy ? feature.properties[0] : std::nullopt;
    const bool hatched =
        options.pattern && (!options.patternWhere || feature.properties[whereIndex] == options.patternWhere->value);
    const bool colourGiven = category || options.fill;
    style.features.push_back({category ? categories.For(*category) : options.fill.value_or(kDefaultFill), hatched,
                              hatched && options.transparentPattern && colourGiven});
    style.hatchedCount += hatched;
  }
  style.categoryCount = categories.Count();
  return style;
}

}  // namespace nivra::render

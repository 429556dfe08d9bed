// What each feature is painted with, resolved from the command line and the
// features' properties before any drawing.
#ifndef NIVRA_RENDER_STYLE_H
#define NIVRA_RENDER_STYLE_H

#include "color.h"
#include "geo_data.h"
#include "options.h"

#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

inline constexpr Rgb kDefaultFill{0xd9, 0xd9, 0xd9};

struct FeatureStyle {
  Rgb fill;
  bool hatched;
  // A transparent hatch over a colour the user gave (--fill, --color-by):
  // the fill is drawn first, then the hatch lines over it.
  bool filledUnderHatch;
};

struct MapStyle {
  std::vector<FeatureStyle> features;  // parallel to the features drawn
  std::optional<Rgb> outline;
  bool thickOutline;
  int32_t patternId;  // the solid id when nothing is hatched
  Rgb patternColor;
  bool transparentPattern;
  bool xorFill;
  bool dither;
  size_t categoryCount;  // distinct --color-by values found
  size_t hatchedCount;   // features hatched
};

// The feature properties the style reads, in the order MakeStyle expects
// them in Feature::properties.
std::vector<std::string> WantedProperties(const Options& options);

MapStyle MakeStyle(const Options& options, const std::vector<Feature>& features);

}  // namespace nivra::render

#endif

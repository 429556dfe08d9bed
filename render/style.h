// What each feature is painted with, resolved from the command line and the
// features' properties before any drawing.
#ifndef NIVRA_RENDER_STYLE_H
#define NIVRA_RENDER_STYLE_H

#include "color.h"
#include "geo_data.h"
#include "options.h"
#include "patterns.h"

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
  std::vector<FeatureStyle> features{};  // parallel to the features drawn
  std::optional<Rgb> outline{};
  bool thickOutline = false;
  int32_t patternId = kSolidPatternId;  // the solid id when nothing is hatched
  Rgb patternColor{};
  bool transparentPattern = false;
  bool xorFill = false;
  bool dither = false;
  size_t categoryCount = 0;  // distinct --color-by values found
  size_t hatchedCount = 0;   // features hatched
};

// The feature properties the run reads: --color-by's, --pattern-where's
// and --burn's.
PropertyQuery WantedProperties(const Options& options);

MapStyle MakeStyle(const Options& options, const std::vector<Feature>& features);

}  // namespace nivra::render

#endif

// What each feature is painted with, resolved from the command line and the
// features' properties before any drawing.
#ifndef NIVRA_RENDER_STYLE_H
#define NIVRA_RENDER_STYLE_H

#include "style/color.h"
#include "data/geo_data.h"
#include "style/patterns.h"

#include <nivrafill.h>

#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

inline constexpr Rgb kDefaultFill{0xd9, 0xd9, 0xd9};

// Features whose property Key has the text Value.
struct PropertyMatch {
  std::string key;
  std::string value;
};

// How a map is to look, as the user gave it.
struct StyleSettings {
  std::optional<Rgb> fill{};  // features' colour when given; see kDefaultFill
  Rgb background{0xff, 0xff, 0xff};
  std::optional<Rgb> outline{};
  bool thickOutline = false;
  std::optional<std::string> colorBy{};
  std::vector<Rgb> palette{};  // for colorBy; empty: DefaultPalette()
  std::optional<std::string> pattern{};
  Rgb patternColor{0, 0, 0};
  std::optional<PropertyMatch> patternWhere{};
  bool transparentPattern = false;
  bool xorFill = false;
  bool dither = false;
};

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
  int32_t pixelRule = NIVRA_PIXELS_ENDS;  // which pixels a fill paints (nivrafill.h)
  size_t categoryCount = 0;               // distinct --color-by values found
  size_t hatchedCount = 0;                // features hatched
};

// The feature properties a run reads: the style's (colorBy, patternWhere)
// and then `burn`, when given.
PropertyQuery WantedProperties(const StyleSettings& settings, const std::optional<std::string>& burn = std::nullopt);

// `features` read with WantedProperties(settings).
MapStyle MakeStyle(const StyleSettings& settings, const std::vector<Feature>& features);

}  // namespace nivra::render

#endif

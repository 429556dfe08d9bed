// What each feature is painted with, resolved from the command line and the
// features' properties before any drawing.
#ifndef NIVRA_RENDER_STYLE_H
#define NIVRA_RENDER_STYLE_H

#include "color.h"
#include "geojson.h"
#include "options.h"

#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

struct FeatureStyle {
  Rgb fill;
  bool hatched;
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
};

// The feature properties the style reads, in the order MakeStyle expects
// them in Feature::properties.
std::vector<std::string> WantedProperties(const Options& options);

MapStyle MakeStyle(const Options& options, const std::vector<Feature>& features);

}  // namespace nivra::render

#endif

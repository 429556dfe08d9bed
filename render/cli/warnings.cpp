/*
 * Checks the options given against the data read and the style made from them, and words one
 * message for each mismatch. The checks run in a fixed order and append to one list, so a run can
 * earn several warnings, and an empty list means there is nothing to report.
 */
#include "cli/warnings.h"

#include <sstream>

namespace nivra::render {
namespace {

std::string BoundsText(const Bounds& box) {
  std::ostringstream text;
  text << box.minX << ',' << box.minY << ',' << box.maxX << ',' << box.maxY;
  return text.str();
}

}  // namespace

std::vector<std::string> Warnings(const CommandLine& line, const GeoData& data, const MapStyle& style) {
  const StyleSettings& given = line.style;
  const std::optional<Bounds>& bbox = line.image.bbox;
  const std::optional<Bounds>& dataBounds = data.bounds;
  std::vector<std::string> warnings;
  if (data.features.empty()) {
    warnings.push_back(line.source.input + " holds no polygons: the image is background only");
  } else if (bbox && dataBounds && !Overlap(*bbox, *dataBounds)) {
    // Boxes that only touch count as overlapping, so reaching this takes a real gap, such as a
    // bbox within 180 against data in the hundred thousands.
    warnings.push_back("--bbox " + BoundsText(*bbox) + " holds none of the data, which lies within " +
                       BoundsText(*dataBounds) + " (degrees against metres?)");
  }
  if (given.colorBy && !data.features.empty() && style.categoryCount == 0) {
    warnings.push_back("--color-by " + *given.colorBy + ": no feature has this property; all take --fill");
  }
  if (given.patternWhere && !data.features.empty() && style.hatchedCount == 0) {
    warnings.push_back("--pattern-where " + given.patternWhere->key + "=" + given.patternWhere->value +
                       " matches no feature: nothing is hatched");
  }
  if (!given.palette.empty() && !given.colorBy) {
    warnings.push_back("--palette is used only with --color-by: ignored");
  }
  return warnings;
}

}  // namespace nivra::render

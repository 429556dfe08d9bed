/*
 * Gathers, in a fixed order, one message for each input or option that would have no effect. The
 * messages are returned, not printed, and an empty list means there is nothing to tell.
 */
#include "warnings.h"

#include <sstream>

namespace nivra::render {
namespace {

std::string BoundsText(const Bounds& box) {
  std::ostringstream text;
  // Streams print six significant digits by default, so 1113194.9 reads 1.11319e+06.
  text << box.minX << ',' << box.minY << ',' << box.maxX << ',' << box.maxY;
  return text.str();
}

}  // namespace

std::vector<std::string> Warnings(const Options& options, const GeoData& data, const MapStyle& style,
                                  const std::optional<Bounds>& dataBounds) {
  std::vector<std::string> warnings;
  if (data.features.empty()) {
    // Data without features has no box worth comparing, and the two style checks below skip it
    // too, so this message is not followed by others with the same cause.
    warnings.push_back(options.input + " holds no polygons: the image is background only");
  } else if (options.bbox && dataBounds && !Overlap(*options.bbox, *dataBounds)) {
    warnings.push_back("--bbox " + BoundsText(*options.bbox) + " holds none of the data, which lies within " +
                       BoundsText(*dataBounds) + " (degrees against metres?)");
  }
  if (options.colorBy && !data.features.empty() && style.categoryCount == 0) {
    warnings.push_back("--color-by " + *options.colorBy + ": no feature has this property; all take --fill");
  }
  if (options.patternWhere && !data.features.empty() && style.hatchedCount == 0) {
    warnings.push_back("--pattern-where " + options.patternWhere->key + "=" + options.patternWhere->value +
                       " matches no feature: nothing is hatched");
  }
  if (!options.palette.empty() && !options.colorBy) {
    warnings.push_back("--palette is used only with --color-by: ignored");
  }
  return warnings;
}

}  // namespace nivra::render

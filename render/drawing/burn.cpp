/*
 * Burns whole numbers into a raster by drawing each feature in a colour that encodes its position.
 * ReadBurnValues parses the values and lists the features to draw, BurnStyle hands out the
 * colours, and BurnedValues turns the drawn colours back into values. All of them rely on one
 * unchanged feature order, and the canvas must start from colour 0.
 */
#include "drawing/burn.h"

#include "drawing/color_table.h"
#include "style/patterns.h"

#include <charconv>

namespace nivra::render {
namespace {

// Numbers 1 .. 2^24-1 fit a 24-bit colour; 0 is the background.
constexpr size_t kMaxFeatures = (size_t{1} << 24) - 1;

Rgb NumberColor(size_t featureIndex) {
  // Index 255 becomes number 256, the bytes 0, 1, 0. Adding 1 keeps index 0 apart from the
  // background.
  const size_t number = featureIndex + 1;
  return {static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
}

}  // namespace

BurnValues ReadBurnValues(const std::vector<Feature>& features, const PropertyQuery& query,
                          const std::string& property) {
  if (features.size() > kMaxFeatures) {
    throw InputError("--burn takes at most " + std::to_string(kMaxFeatures) + " features, not " +
                     std::to_string(features.size()));
  }
  BurnValues burn{{}, std::vector<uint32_t>(features.size())};
  for (size_t i = 0; i < features.size(); ++i) {
    const std::optional<std::string>& text = query.ValueOf(features[i], property);
    // Left out of the order but still holding a slot in values, so later indices stay aligned.
    if (!text) continue;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), burn.values[i]);
    // Parsing stops at the first character that does not fit: 12.5 reads as 12 and fails the end
    // test, while 4294967296 sets the error.
    if (error != std::errc{} || end != text->data() + text->size()) {
      throw InputError("feature " + std::to_string(features[i].index) + ": --burn " + property + ": '" + *text +
                       "' is not a whole number from 0 to 4294967295");
    }
    burn.order.push_back(i);
  }
  return burn;
}

MapStyle BurnStyle(const std::vector<Feature>& features) {
  // Pixels as gdal_rasterize burns them: those whose centre is inside.
  MapStyle style{.pixelRule = NIVRA_PIXELS_CENTRES};
  for (size_t i = 0; i < features.size(); ++i) style.features.push_back({NumberColor(i), false, false});
  return style;
}

ValueRaster BurnedValues(const Canvas& canvas, const BurnValues& burn, uint32_t nodata) {
  ValueRaster raster{canvas.width, canvas.height, {}, nodata};
  raster.values.reserve(static_cast<size_t>(canvas.width) * canvas.height);
  for (int32_t y = 0; y < canvas.height; ++y) {
    const uint8_t* row = canvas.Row(y);
    for (int32_t x = 0; x < canvas.width; ++x) {
      const uint32_t number = ColorAt(row + 3 * x);
      raster.values.push_back(number == 0 ? nodata : burn.values[number - 1]);
    }
  }
  return raster;
}

}  // namespace nivra::render

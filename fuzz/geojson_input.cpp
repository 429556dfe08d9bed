#include "geojson_input.h"

#include "sources/antimeridian.h"
#include "drawing/band_drawing.h"
#include "sources/geojson.h"
#include "style/style.h"

#include <simdjson.h>

#include <numeric>

namespace geojsonfuzz {
namespace {

using namespace nivra::render;

// Ring counts that do not add up to the points, or rings too short to
// enclose anything, would send the library past its arrays.
void CheckShape(const Shape& shape) {
  size_t total = 0;
  for (const int32_t count : shape.ringCounts) {
    if (count < 3) __builtin_trap();
    total += static_cast<size_t>(count);
  }
  if (total != shape.points.size()) __builtin_trap();
}

}  // namespace

std::string ReadAndDraw(const uint8_t* data, size_t size) {
  const simdjson::padded_string json(reinterpret_cast<const char*>(data), size);
  const StyleSettings style{
      .outline = Rgb{0, 0, 0}, .colorBy = "name", .pattern = "diagonal", .patternWhere = PropertyMatch{"id", "1"}};
  GeoData geo;
  try {
    geo = ParseGeoJson(json, "input", WantedProperties(style).Names());
  } catch (const InputError& error) {
    return error.what();
  }
  size_t points = 0;
  for (Feature& feature : geo.features) {
    CheckShape(feature.shape);
    SplitAtAntimeridian(feature.shape);  // asked for on any data, degrees or not
    CheckShape(feature.shape);
    points += feature.shape.points.size();
  }
  Canvas canvas = AllocateBandedCanvas(48, 24);
  const std::optional<Bounds> bounds = BoundsOf(geo.features);
  const View view = bounds ? FitBoxIntoImage(*bounds, canvas.width, canvas.height) : View{1, -1, 0, 0};
  DrawMapInBands(geo.features, AllFeatures(geo.features), MakeStyle(style, geo.features), view, Rgb{255, 255, 255},
                 canvas, 1, false);
  return "features " + std::to_string(geo.features.size()) + " points " + std::to_string(points);
}

}  // namespace geojsonfuzz

// Bands drawn on threads at once against the image drawn whole, in this
// process, so that ThreadSanitizer sees the threads.
#include "band_drawing.h"
#include "drawing_context.h"
#include "geojson.h"
#include "options.h"
#include "real_map.h"
#include "style.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstring>
#include <numeric>

namespace nivra::test {
namespace {

using namespace nivra::render;

Options OptionsOf(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {"nivrafill-render", "in.geojson", "-o", "out.png"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : line) argv.push_back(argument.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

GeoData ParseCountries(const Options& options) {
  const std::string json = CountriesAsGeoJson();
  const std::string padded = json + std::string(simdjson::SIMDJSON_PADDING, ' ');
  return ParseGeoJson(std::string_view(padded.data(), json.size()), "countries", WantedProperties(options).Names());
}

class Bands : public ::testing::TestWithParam<MapCase> {};

TEST_P(Bands, OnThreeThreadsGiveTheImageDrawnWhole) {
  const Options options = OptionsOf(GetParam().arguments);
  const GeoData data = ParseCountries(options);
  const MapStyle style = MakeStyle(options, data.features);
  const View view = options.bbox ? MapBoxOntoImage(*options.bbox, options.width, options.height)
                                 : FitBoxIntoImage(*BoundsOf(data.features), options.width, options.height);

  Canvas whole = MakeCanvas(options.width, options.height, options.background);
  const std::vector<size_t> all = AllFeatures(data.features);
  DrawMap(DrawingContext().Get(), data.features, all, style, view, WholeCanvas(whole), false);

  Canvas banded = AllocateBandedCanvas(options.width, options.height);
  DrawMapInBands(data.features, all, style, view, options.background, banded, 3, false);

  int differingRows = 0;
  for (int32_t y = 0; y < options.height; ++y) {
    if (std::memcmp(whole.Row(y), banded.Row(y), 3 * static_cast<size_t>(options.width)) != 0 && differingRows++ == 0) {
      ADD_FAILURE() << "row " << y << " differs";
    }
  }
  EXPECT_EQ(differingRows, 0);
}

INSTANTIATE_TEST_SUITE_P(RealMap, Bands, ::testing::ValuesIn(MapCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nivra::test

// Bands drawn on threads at once against the image drawn whole, in this
// process, so that ThreadSanitizer sees the threads.
#include "drawing/band_drawing.h"
#include "drawing/drawing_context.h"
#include "sources/geojson.h"
#include "cli/options.h"
#include "real_map.h"
#include "style/style.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstring>
#include <numeric>

namespace nivra::test {
namespace {

using namespace nivra::render;

// The pointers in argv lead into the strings of line, so they are taken after the last insert; a
// string added later could move the others and leave them dangling.
CommandLine OptionsOf(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {"nivrafill-render", "in.geojson", "-o", "out.png"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : line) argv.push_back(argument.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

GeoData ParseCountries(const StyleSettings& style) {
  const std::string json = CountriesAsGeoJson();
  // simdjson may read up to SIMDJSON_PADDING bytes past the end of its text, so the spaces keep
  // those reads inside the buffer. The view passed on has the length without them.
  const std::string padded = json + std::string(simdjson::SIMDJSON_PADDING, ' ');
  return ParseGeoJson(std::string_view(padded.data(), json.size()), "countries", WantedProperties(style).Names());
}

class Bands : public ::testing::TestWithParam<MapCase> {};

TEST_P(Bands, OnThreeThreadsGiveTheImageDrawnWhole) {
  const CommandLine line = OptionsOf(GetParam().arguments);
  const ImageSettings& options = line.image;
  const GeoData data = ParseCountries(line.style);
  const MapStyle style = MakeStyle(line.style, data.features);
  const View view = ImageView(options, options.bbox ? options.bbox : BoundsOf(data.features));

  Canvas whole = MakeCanvas(options.width, options.height, line.style.background);
  const std::vector<size_t> all = AllFeatures(data.features);
  DrawMap(DrawingContext().Get(), data.features, all, style, view, WholeCanvas(whole), false);

  Canvas banded = AllocateBandedCanvas(options.width, options.height);
  // Both images share the features, style and view. The background comes with MakeCanvas for the
  // whole image, but is handed to the band drawing here, as the banded canvas is allocated without
  // one.
  DrawMapInBands(data.features, all, style, view, line.style.background, banded, 3, false);

  int differingRows = 0;
  for (int32_t y = 0; y < options.height; ++y) {
    // Three bytes a pixel are compared, leaving out whatever may follow the pixels in a row. The
    // counter moves on a differing row alone, so the first is named and the rest are just counted.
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

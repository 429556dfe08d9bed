#include "renderer_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <functional>
#include <sstream>

namespace nivra::test {
namespace {

constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kBlue = 0x0000ff;

// A closed rectangular ring from corner (x0, y0) to corner (x1, y1).
std::string Ring(double x0, double y0, double x1, double y1) {
  std::ostringstream ring;
  ring << "[[" << x0 << ',' << y0 << "],[" << x1 << ',' << y0 << "],[" << x1 << ',' << y1 << "],[" << x0 << ',' << y1
       << "],[" << x0 << ',' << y0 << "]]";
  return ring.str();
}

std::string Polygon(const std::string& rings) { return R"({"type":"Polygon","coordinates":[)" + rings + "]}"; }

std::string Feature(const std::string& geometry, const std::string& properties = "{}") {
  return R"({"type":"Feature","properties":)" + properties + R"(,"geometry":)" + geometry + "}";
}

std::string Collection(const std::vector<std::string>& features) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  for (size_t i = 0; i < features.size(); ++i) text += (i ? ",\n" : "\n") + features[i];
  return text + "\n]}";
}

// Every pixel against the colour `expected` gives for it; reports the first mismatch.
void ExpectPixels(const RgbImage& image, const std::function<uint32_t(uint32_t, uint32_t)>& expected) {
  size_t wrong = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      if (image.At(x, y) != expected(x, y) && wrong++ == 0) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image.At(x, y) << ", expected "
                      << expected(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0u) << "pixels differing";
}

bool Inside(uint32_t value, uint32_t low, uint32_t high) { return low <= value && value <= high; }

// ---- Command lines that must fail, and how.

struct FailureCase {
  const char* name;
  std::string input;  // written to in.geojson
  std::vector<std::string> arguments;
  int status;
  std::string message;  // expected in stderr
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure) { return out << failure.name; }

const std::string kGoodInput = Collection({Feature(Polygon(Ring(0, 0, 1, 1)))});
const std::vector<std::string> kToOut = {"{dir}/in.geojson", "-o", "{dir}/out.png"};

std::vector<std::string> WithOut(std::vector<std::string> extra) {
  extra.insert(extra.begin(), kToOut.begin(), kToOut.end());
  return extra;
}

class FailingRun : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingRun, ExitsWithAOneLineMessageAndWritesNothing) {
  const FailureCase& failure = GetParam();
  Scratch scratch;
  scratch.Write("in.geojson", failure.input);
  const RunResult run = scratch.Render(failure.arguments);
  EXPECT_EQ(run.status, failure.status);
  EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("nivrafill-render: ", 0), 0u) << run.err;
  EXPECT_EQ(scratch.Listing(), std::vector<std::string>{"in.geojson"}) << "output or temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Input, FailingRun,
    ::testing::Values(
        FailureCase{"MalformedJsonGivesLineAndColumn", "{\"type\": \"FeatureCollection\",\n \"features\": [,]}", kToOut,
                    1, "in.geojson:2:15: malformed JSON: syntax error"},
        FailureCase{"TruncatedJsonPointsPastTheEnd", "{\"type\":\"Feature\"", kToOut, 1,
                    "in.geojson:1:18: malformed JSON"},
        FailureCase{"EmptyFile", "", kToOut, 1, "in.geojson:1:1: malformed JSON"},
        FailureCase{"NotGeoJson", "[1, 2]", kToOut, 1, "in.geojson: not GeoJSON"},
        FailureCase{"ShortRingNamesTheFeatureByIdAndLine",
                    Collection({Feature(Polygon(Ring(0, 0, 1, 1))),
                                R"({"type":"Feature","id":"FRA","properties":{"name":"France"},)"
                                R"("geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]}})"}),
                    kToOut, 1,
                    "in.geojson:3: feature 1 (id \"FRA\"): Polygon: a linear ring needs at least 4 positions, not 3"},
        FailureCase{"WithoutAnIdTheFirstPropertyNamesTheFeature",
                    Collection({Feature(R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]})",
                                        R"({"name":"France","pop":67})")}),
                    kToOut, 1, "in.geojson:2: feature 0 (name \"France\"): Polygon"},
        FailureCase{"TextAfterTheCollection", kGoodInput + "]", kToOut, 1, "in.geojson:3:3: malformed JSON"},
        FailureCase{"MalformedFeatureGivesLineAndColumn",
                    Collection({Feature(Polygon(Ring(0, 0, 1, 1))), R"({"type":"Feature","geometry":nul})"}), kToOut, 1,
                    "in.geojson:3:"},
        FailureCase{"FeaturesNotAnArray", R"({"type":"FeatureCollection","features":{}})", kToOut, 1,
                    "a FeatureCollection needs an array \"features\""},
        FailureCase{"PositionWithText", Feature(R"({"type":"Polygon","coordinates":[[[0,0],[1,"a"],[1,1],[0,0]]]})"),
                    kToOut, 1, "feature 0: a position must be an array of at least two numbers"},
        FailureCase{"UnknownGeometryType", Collection({Feature(R"({"type":"Circle","radius":1})")}), kToOut, 1,
                    "feature 0: unknown geometry type \"Circle\""},
        FailureCase{"MultiPolygonWithoutCoordinates", Feature(R"({"type":"MultiPolygon"})"), kToOut, 1,
                    "feature 0: MultiPolygon needs an array \"coordinates\""},
        FailureCase{"MissingInput",
                    kGoodInput,
                    {"{dir}/absent.geojson", "-o", "{dir}/out.png"},
                    1,
                    "absent.geojson: cannot open: No such file or directory"},
        FailureCase{
            "OutputDirectoryMissing", kGoodInput, {"{dir}/in.geojson", "-o", "{dir}/no/out.png"}, 1, "cannot create"},
        FailureCase{"MbtilesInAMissingDirectory",
                    kGoodInput,
                    {"tiles", "{dir}/in.geojson", "-o", "{dir}/no/map.mbtiles", "--zoom", "0-1"},
                    1,
                    "cannot create"},
        FailureCase{"BurnValueNotAWholeNumber",
                    Collection({Feature(Polygon(Ring(0, 0, 1, 1)), R"({"v":2.5})")}),
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif", "--burn", "v"},
                    1,
                    "feature 0: --burn v: '2.5' is not a whole number"},
        // A world file or geotransform of zeros, infinities or NaN would place the picture nowhere.
        FailureCase{"DataTooWideToPlace", Feature(Polygon(Ring(-1e308, -1e308, 1e308, 1e308))), kToOut, 1,
                    "in.geojson: the data's bounds -1e+308,-1e+308,1e+308,1e+308 cannot be fitted into 1024x512 "
                    "pixels: a pixel's size or the picture's place in the world would be zero, infinite or not a "
                    "number"},
        FailureCase{"GeoTiffOfDataTooWideToPlace",
                    Feature(Polygon(Ring(-1e308, 0, 1e308, 1))),
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif"},
                    1,
                    "cannot be fitted into 1024x512 pixels"},
        FailureCase{"DataIntoOneColumn", kGoodInput, WithOut({"--size", "1x5"}), 1, "cannot be fitted into 1x5 pixels"},
        FailureCase{"CreationOptionGTiffDoesNotKnow",
                    kGoodInput,
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif", "--co", "SHINY=YES"},
                    1,
                    "does not support creation option SHINY"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CommandLine, FailingRun,
    ::testing::Values(
        FailureCase{"NoOutput", kGoodInput, {"{dir}/in.geojson"}, 2, "no output file"},
        FailureCase{"TwoInputs", kGoodInput, WithOut({"{dir}/in.geojson"}), 2, "expected one input file, got 2"},
        FailureCase{"UnknownOption", kGoodInput, WithOut({"--frobnicate"}), 2, "unknown option '--frobnicate'"},
        // Never taken as an abbreviation of --transparent, and named as written.
        FailureCase{"ResolutionOfOneNumber", kGoodInput, WithOut({"--tr", "0.025"}), 2, "option '--tr' takes 2 values"},
        FailureCase{"GridBesideASize", kGoodInput, WithOut({"--tr", "1", "1", "--size", "9x9"}), 2,
                    "--te, --ts and --tr give the grid: --size and --bbox do not apply"},
        FailureCase{"GridOfSizeAndResolution", kGoodInput, WithOut({"--ts", "9", "9", "--tr", "1", "1"}), 2,
                    "--ts and --tr cannot be used at once"},
        FailureCase{"ExtentUpsideDown", kGoodInput, WithOut({"--te", "0", "10", "10", "0", "--ts", "9", "9"}), 2,
                    "--te wants XMIN < XMAX and YMIN < YMAX"},
        FailureCase{"PrefixOfALongName", kGoodInput, WithOut({"--transp"}), 2, "unknown option '--transp'"},
        FailureCase{"GdalsExtent", kGoodInput, WithOut({"-te", "1", "2", "3", "4"}), 2, "unknown option '-t' in '-te'"},
        FailureCase{"ValueForAFlag", kGoodInput, WithOut({"--xor=yes"}), 2, "option '--xor' takes no value"},
        FailureCase{"OptionWithoutItsValue", kGoodInput, WithOut({"--size"}), 2, "option '--size' needs a value"},
        FailureCase{"ZeroWidth", kGoodInput, WithOut({"--size", "0x10"}), 2, "--size wants WIDTHxHEIGHT"},
        FailureCase{"SizeWithoutHeight", kGoodInput, WithOut({"--size", "10x"}), 2, "--size wants"},
        FailureCase{"EmptyBbox", kGoodInput, WithOut({"--bbox", "0,0,0,1"}), 2, "MINX < MAXX"},
        FailureCase{"BboxTooSmallToPlace", kGoodInput, WithOut({"--bbox", "0,0,1e-320,1e-320"}), 2,
                    "--bbox 0,0,1e-320,1e-320 cannot be mapped onto 1024x512 pixels: a pixel's size"},
        FailureCase{"BboxTooLargeToPlace",
                    kGoodInput,
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif", "--bbox", "-1e308,0,1e308,1"},
                    2,
                    "--bbox -1e308,0,1e308,1 cannot be mapped onto 1024x512 pixels"},
        FailureCase{"BboxOntoOneRow", kGoodInput, WithOut({"--bbox", "0,0,1,1", "--size", "5x1"}), 2,
                    "cannot be mapped onto 5x1 pixels"},
        FailureCase{"BboxOfThreeNumbers", kGoodInput, WithOut({"--bbox", "0,0,1"}), 2, "four numbers"},
        FailureCase{"ColourByName", kGoodInput, WithOut({"--fill", "red"}), 2, "'red' is not a colour"},
        FailureCase{"ShortColour", kGoodInput, WithOut({"--outline", "#fff"}), 2, "not a colour"},
        FailureCase{"UnknownPattern", kGoodInput, WithOut({"--pattern", "zigzag"}), 2,
                    "unknown pattern 'zigzag' (known: horizontal"},
        FailureCase{"TransparentWithoutPattern", kGoodInput, WithOut({"--transparent"}), 2, "need --pattern"},
        FailureCase{"OutputNamedAsJpeg",
                    kGoodInput,
                    {"{dir}/in.geojson", "-o", "{dir}/p.jpg"},
                    2,
                    "the output is a PNG: name it *.png"},
        FailureCase{
            "OutputWithoutSuffix", kGoodInput, {"{dir}/in.geojson", "-o", "{dir}/picture"}, 2, "the output is a PNG"},
        FailureCase{"CompressionAboveNine", kGoodInput, WithOut({"--compression", "10"}), 2,
                    "--compression wants a level from 0 to 9"},
        FailureCase{"BurnIntoAPng", kGoodInput, WithOut({"--burn", "v"}), 2, "--burn writes a GeoTIFF"},
        FailureCase{"BurnWithColours",
                    kGoodInput,
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif", "--burn", "v", "--fill", "#ff0000"},
                    2,
                    "--burn writes the property's values"},
        FailureCase{"BurnIntoTiles",
                    kGoodInput,
                    {"tiles", "{dir}/in.geojson", "-o", "{dir}/t", "--zoom", "1", "--nodata", "3"},
                    2,
                    "--burn, --nodata and --co are for GeoTIFF images"},
        FailureCase{"NodataWithoutBurn", kGoodInput, WithOut({"--nodata", "1"}), 2, "--nodata is for --burn"},
        FailureCase{"CreationOptionForAPng", kGoodInput, WithOut({"--co", "TILED=YES"}), 2, "--co is for GeoTIFF"},
        FailureCase{"NoBitsAtAll",
                    kGoodInput,
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif", "--co", "nbits=0"},
                    2,
                    "--co NBITS wants a whole number of bits from 1 to 32, not 'nbits=0'"},
        FailureCase{"CreationOptionWithoutValue",
                    kGoodInput,
                    {"{dir}/in.geojson", "-o", "{dir}/out.tif", "--co", "TILED"},
                    2,
                    "--co wants KEY=VALUE"},
        FailureCase{"TilesWithoutZoom",
                    kGoodInput,
                    {"tiles", "{dir}/in.geojson", "-o", "{dir}/t"},
                    2,
                    "tiles need --zoom MIN-MAX"},
        FailureCase{"TilesToStandardOutput",
                    kGoodInput,
                    {"tiles", "{dir}/in.geojson", "-o", "-", "--zoom", "1"},
                    2,
                    "no output directory"},
        FailureCase{"TilesZoomsReversed",
                    kGoodInput,
                    {"tiles", "{dir}/in.geojson", "-o", "{dir}/t", "--zoom", "3-1"},
                    2,
                    "--zoom wants MIN-MAX"},
        FailureCase{
            "TilesZoomTooDeep", kGoodInput, {"tiles", "{dir}/in.geojson", "-o", "{dir}/t", "--zoom", "13"}, 2, "<= 12"},
        FailureCase{"TilesWithASize",
                    kGoodInput,
                    {"tiles", "{dir}/in.geojson", "-o", "{dir}/t", "--zoom", "1", "--size", "8x8"},
                    2,
                    "--size, --bbox, --te, --ts and --tr do not apply"},
        FailureCase{"ZoomWithoutTiles", kGoodInput, WithOut({"--zoom", "1"}), 2, "--zoom is for tiles"},
        FailureCase{"TilesOfDataInMetres",
                    Feature(Polygon(Ring(0, 0, 5000, 5000))),
                    {"tiles", "{dir}/in.geojson", "-o", "{dir}/t", "--zoom", "1"},
                    1,
                    "tiles need longitude and latitude in degrees"},
        FailureCase{"UnknownAntimeridianMode", kGoodInput, WithOut({"--antimeridian", "wrap"}), 2,
                    "--antimeridian wants auto, split or keep"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RendererRun, BadInputLeavesAnExistingOutputAsItWas) {
  Scratch scratch;
  scratch.Write("out.png", "earlier picture");
  scratch.Write("in.geojson", "{\"type\": ");
  EXPECT_EQ(scratch.Render(kToOut).status, 1);
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "out.png"}));
  std::ifstream earlier(scratch.Path("out.png"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier picture");
}

TEST(RendererRun, HelpGoesToStdout) {
  Scratch scratch;
  const RunResult run = scratch.Render({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: nivrafill-render INPUT -o OUTPUT.png", 0), 0u);
  EXPECT_NE(run.out.find("--thick-outline"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

// ---- Pictures: where the pixels land.

class Picture : public ::testing::Test {
 protected:
  // Renders `geojson` with the arguments after the output; expects success.
  RgbImage Render(const std::string& geojson, std::vector<std::string> arguments) {
    scratch_.Write("in.geojson", geojson);
    lastRun_ = scratch_.Render(WithOut(std::move(arguments)));
    EXPECT_EQ(lastRun_.status, 0) << lastRun_.err;
    return scratch_.ReadPng("out.png");
  }

  Scratch scratch_;
  RunResult lastRun_;
};

TEST_F(Picture, BboxCornersLandOnTheCornerPixelsYUp) {
  // World units are pixels here: x 0..10 over 11 columns, y 10..0 down 11 rows.
  const RgbImage image = Render(Collection({Feature(Polygon(Ring(2, 2, 5, 5)))}),
                                {"--bbox", "0,0,10,10", "--size", "11x11", "--fill", "#ff0000"});
  ASSERT_EQ(image.width, 11u);
  ASSERT_EQ(image.height, 11u);
  ExpectPixels(image, [](uint32_t x, uint32_t y) { return Inside(x, 2, 5) && Inside(y, 5, 8) ? kRed : kWhite; });
}

TEST_F(Picture, BboxStretchesEachAxisOnItsOwn) {
  const RgbImage image =
      Render(Feature(Polygon(Ring(0, 0, 50, 1))), {"--bbox", "0,0,100,4", "--size", "21x9", "--fill", "#ff0000"});
  ExpectPixels(image, [](uint32_t x, uint32_t y) { return Inside(x, 0, 10) && Inside(y, 6, 8) ? kRed : kWhite; });
}

TEST_F(Picture, WithoutBboxTheDataIsFittedCentredWithItsAspect) {
  const RgbImage image = Render(Feature(Polygon(Ring(100, 100, 101, 101))),
                                {"--size", "21x11", "--fill", "#ff0000", "--background", "#0000ff"});
  ExpectPixels(image, [](uint32_t x, uint32_t) { return Inside(x, 5, 15) ? kRed : kBlue; });
}

TEST_F(Picture, HolesMultiPolygonsAndCollectionsAreDrawnOtherTypesSkipped) {
  const std::string squareWithHole = Polygon(Ring(0, 0, 6, 6) + "," + Ring(2, 2, 4, 4));
  const std::string multi =
      R"({"type":"MultiPolygon","coordinates":[[)" + Ring(8, 0, 9, 1) + "],[" + Ring(8, 5, 9, 6) + "]]}";
  const std::string collection = R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[0,0]},)" +
                                 Polygon(Ring(11, 0, 12, 6)) + "]}";
  const RgbImage image =
      Render(Collection({Feature(squareWithHole), Feature(multi), Feature(collection),
                         Feature(R"({"type":"LineString","coordinates":[[0,0],[1,1]]})"), Feature("null")}),
             {"--bbox", "0,0,12,6", "--size", "13x7", "--fill", "#ff0000"});
  ExpectPixels(image, [](uint32_t x, uint32_t y) {
    const uint32_t worldY = 6 - y;
    const bool ring = x <= 6 && !(Inside(x, 3, 3) && Inside(worldY, 3, 3));  // the hole keeps only its inside
    const bool multiPart = Inside(x, 8, 9) && (worldY <= 1 || worldY >= 5);
    return ring || multiPart || x >= 11 ? kRed : kWhite;
  });
  EXPECT_NE(lastRun_.err.find("skipped 1 LineString geometry"), std::string::npos) << lastRun_.err;
  EXPECT_NE(lastRun_.err.find("skipped 1 Point geometry"), std::string::npos) << lastRun_.err;
}

TEST_F(Picture, ColourByPropertyGivesEachValueItsPaletteColour) {
  const auto column = [](int x, const std::string& properties) {
    return Feature(Polygon(Ring(x, 0, x, 1)), properties);
  };
  const RgbImage image =
      Render(Collection({column(0, R"({"kind":"lake"})"), column(1, R"({"kind":7})"), column(2, R"({"kind":"lake"})"),
                         column(3, R"({"other":1})"), column(4, "null")}),
             {"--bbox", "0,0,4,1", "--size", "5x2", "--color-by", "kind", "--palette", "#010203,#040506", "--fill",
              "#ff0000"});
  const uint32_t expected[] = {0x010203, 0x040506, 0x010203, kRed, kRed};
  ExpectPixels(image, [&](uint32_t x, uint32_t) { return expected[x]; });
}

TEST_F(Picture, OutlinesOnePixelOrFiveThick) {
  const std::string square = Feature(Polygon(Ring(5, 5, 15, 15)));
  const std::vector<std::string> common = {"--bbox", "0,0,20,20", "--size",    "21x21",
                                           "--fill", "#ff0000",   "--outline", "#0000ff"};
  const RgbImage thin = Render(square, common);
  ExpectPixels(thin, [](uint32_t x, uint32_t y) {
    if (!Inside(x, 5, 15) || !Inside(y, 5, 15)) return kWhite;
    return x == 5 || x == 15 || y == 5 || y == 15 ? kBlue : kRed;
  });
  std::vector<std::string> thickArguments = common;
  thickArguments.push_back("--thick-outline");
  const RgbImage thick = Render(square, thickArguments);
  ExpectPixels(thick, [](uint32_t x, uint32_t y) {
    if (!Inside(x, 3, 17) || !Inside(y, 3, 17)) return kWhite;
    return Inside(x, 8, 12) && Inside(y, 8, 12) ? kRed : kBlue;
  });
}

TEST_F(Picture, HatchesOverTheFillOrTransparentOverWhatLiesBelow) {
  // The horizontal hatch inks every eighth row, counted from the image's top.
  const std::string everything = Feature(Polygon(Ring(0, 0, 15, 15)));
  const std::vector<std::string> hatch = {"--bbox",    "0,0,15,15",  "--size",          "16x16",
                                          "--pattern", "horizontal", "--pattern-color", "#0000ff"};
  const auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), hatch.begin(), hatch.end());
    return extra;
  };
  const auto rows = [](uint32_t gaps) { return [=](uint32_t, uint32_t y) { return y % 8 == 0 ? kBlue : gaps; }; };
  ExpectPixels(Render(everything, with({"--fill", "#ff0000"})), rows(kRed));
  // A colour given for the feature is drawn under the transparent hatch ...
  ExpectPixels(Render(everything, with({"--fill", "#ff0000", "--transparent"})), rows(kRed));
  ExpectPixels(Render(Feature(Polygon(Ring(0, 0, 15, 15)), R"({"kind":"a"})"),
                      with({"--color-by", "kind", "--palette", "#ff0000", "--transparent"})),
               rows(kRed));
  // ... and without one the hatch lies over what was drawn before.
  ExpectPixels(Render(everything, with({"--transparent", "--background", "#ff0000"})), rows(kRed));
  ExpectPixels(Render(everything, with({"--transparent"})), rows(kWhite));
}

TEST_F(Picture, PatternWhereHatchesOnlyTheMatchingFeatures) {
  const RgbImage image = Render(Collection({Feature(Polygon(Ring(0, 0, 3, 7)), R"({"ice":"yes"})"),
                                            Feature(Polygon(Ring(4, 0, 7, 7)), R"({"ice":"no"})")}),
                                {"--bbox", "0,0,7,7", "--size", "8x8", "--fill", "#ff0000", "--pattern", "vertical",
                                 "--pattern-color", "#0000ff", "--pattern-where", "ice=yes"});
  ExpectPixels(image, [](uint32_t x, uint32_t) { return x == 0 ? kBlue : kRed; });
}

TEST_F(Picture, XorMakesOverlapsCancel) {
  const RgbImage image = Render(Collection({Feature(Polygon(Ring(0, 0, 5, 3))), Feature(Polygon(Ring(3, 0, 8, 3)))}),
                                {"--bbox", "0,0,8,3", "--size", "9x4", "--fill", "#ff0000", "--xor"});
  ExpectPixels(image, [](uint32_t x, uint32_t) { return Inside(x, 3, 5) ? kWhite : kRed; });
}

TEST_F(Picture, DitherLeavesEightColoursWithGreyHalfWhite) {
  const RgbImage image = Render(Feature(Polygon(Ring(0, 0, 7, 7))),
                                {"--bbox", "0,0,7,7", "--size", "8x8", "--fill", "#808080", "--dither"});
  size_t white = 0;
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      ASSERT_TRUE(image.At(x, y) == kWhite || image.At(x, y) == 0) << x << "," << y;
      white += image.At(x, y) == kWhite;
    }
  }
  EXPECT_EQ(white, 32u);
}

// ---- Runs that succeed but draw nothing or leave an option unused: a warning, exit 0.

struct WarningCase {
  const char* name;
  std::string input;
  std::vector<std::string> arguments;
  std::string warning;
};

std::ostream& operator<<(std::ostream& out, const WarningCase& warning) { return out << warning.name; }

class WarnedRun : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarnedRun, WarnsOnStderrAndStillWritesThePicture) {
  const WarningCase& warning = GetParam();
  Scratch scratch;
  scratch.Write("in.geojson", warning.input);
  const RunResult run = scratch.Render(WithOut(warning.arguments));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("nivrafill-render: warning: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(warning.warning), std::string::npos) << run.err;
  EXPECT_EQ(scratch.ReadPng("out.png").width, 1024u);
}

const std::string kKinds = Collection({Feature(Polygon(Ring(0, 0, 1, 1)), R"({"kind":"lake"})")});

INSTANTIATE_TEST_SUITE_P(
    Options, WarnedRun,
    ::testing::Values(
        WarningCase{"EmptyFeatureCollection", Collection({}), {}, "holds no polygons"},
        WarningCase{
            "OnlyPoints", Collection({Feature(R"({"type":"Point","coordinates":[0,0]})")}), {}, "holds no polygons"},
        WarningCase{"BboxAwayFromTheData",
                    Feature(Polygon(Ring(500000, 500000, 600000, 600000))),
                    {"--bbox", "-180,-90,180,90"},
                    "--bbox -180,-90,180,90 holds none of the data"},
        WarningCase{"ColorByAbsentProperty", kKinds, {"--color-by", "name"}, "--color-by name: no feature has"},
        WarningCase{"PatternWhereMatchingNothing",
                    kKinds,
                    {"--pattern", "dots", "--pattern-where", "kind=sea"},
                    "--pattern-where kind=sea matches no feature"},
        WarningCase{
            "PaletteWithoutColorBy", kKinds, {"--palette", "#000000"}, "--palette is used only with --color-by"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RendererRun, UsedOptionsGiveNoWarning) {
  Scratch scratch;
  scratch.Write("in.geojson", kKinds);
  const RunResult run = scratch.Render(WithOut({"--color-by", "kind", "--palette", "#000000", "--pattern", "dots",
                                                "--pattern-where", "kind=lake", "--bbox", "0,0,2,2"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// ---- Where the output goes.

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Output, DashWritesThePngToStandardOutputAndNoFile) {
  Scratch scratch;
  scratch.Write("in.geojson", kGoodInput);
  const RunResult run = scratch.Render({"{dir}/in.geojson", "-o", "-", "--size", "8x8"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
  scratch.Write("copy.png", run.out);
  EXPECT_EQ(scratch.ReadPng("copy.png").width, 8u);
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"copy.png", "in.geojson"}));
}

// The IHDR chunk's bit depth and colour type (3: palette, 2: RGB).
std::pair<int, int> DepthAndColorType(const std::string& png) { return {png[24], png[25]}; }

TEST(Output, FewColoursGoToAPaletteOfFewBitsManyToRgbPixelsUnchanged) {
  Scratch scratch;
  // One column per feature, each its own colour.
  const auto columns = [&](int count) {
    std::vector<std::string> features;
    std::string palette;
    for (int i = 0; i < count; ++i) {
      features.push_back(Feature(Polygon(Ring(i, 0, i, 1)), R"({"n":)" + std::to_string(i) + "}"));
      char colour[16];
      std::snprintf(colour, sizeof colour, "%s#%06x", i ? "," : "", i * 0x0103 + 0x100000);
      palette += colour;
    }
    scratch.Write("in.geojson", Collection(features));
    const RunResult run =
        scratch.Render(WithOut({"--bbox", "0,0," + std::to_string(count - 1) + ",1", "--size",
                                std::to_string(count) + "x2", "--color-by", "n", "--palette", palette}));
    EXPECT_EQ(run.status, 0) << run.err;
    const RgbImage image = scratch.ReadPng("out.png");
    ExpectPixels(image, [](uint32_t x, uint32_t) { return x * 0x0103 + 0x100000; });
    return DepthAndColorType(ReadBytes(scratch.Path("out.png")));
  };
  EXPECT_EQ(columns(2), std::make_pair(1, 3));
  EXPECT_EQ(columns(3), std::make_pair(2, 3));
  EXPECT_EQ(columns(16), std::make_pair(4, 3));
  EXPECT_EQ(columns(256), std::make_pair(8, 3));
  EXPECT_EQ(columns(257), std::make_pair(8, 2));
}

// Rows of long runs are packed eight pixels at a time: black, all zero
// bytes, must still take its own palette entry where white came first.
TEST(Output, RunsOfAColourThatCameSecondKeepItsPaletteEntry) {
  Scratch scratch;
  scratch.Write("in.geojson", Feature(Polygon(Ring(0, 0, 2, 2))));
  ASSERT_EQ(
      scratch.Render(WithOut({"--bbox", "0,0,4,4", "--size", "64x64", "--fill", "#000000", "--background", "#ffffff"}))
          .status,
      0);
  // x 0..2 is columns 0..32, y 0..2 rows 32..63: the lower left quarter.
  ExpectPixels(scratch.ReadPng("out.png"), [](uint32_t x, uint32_t y) { return x <= 32 && y >= 32 ? 0 : kWhite; });
}

TEST(Output, CompressionLevelsTradeSizeForTheSamePixels) {
  Scratch scratch;
  scratch.Write("in.geojson", Feature(Polygon(Ring(0, 0, 10, 10))));
  std::vector<size_t> sizes;
  std::vector<RgbImage> images;
  for (const char* level : {"0", "9"}) {
    // Grey dithered to black and white: two colours, one bit a pixel.
    ASSERT_EQ(
        scratch.Render(WithOut({"--size", "300x300", "--fill", "#808080", "--compression", level, "--dither"})).status,
        0);
    sizes.push_back(ReadBytes(scratch.Path("out.png")).size());
    images.push_back(scratch.ReadPng("out.png"));
  }
  EXPECT_EQ(images[0].rgb, images[1].rgb);
  EXPECT_GT(sizes[0], 300u * 300 / 8);  // stored: every row in full
  EXPECT_LT(sizes[1], sizes[0] / 10);
}

// The world file's six numbers, and where gdalinfo puts the image.
TEST(Output, WorldFileBesideThePngPlacesItForGdal) {
  Scratch scratch;
  scratch.Write("in.geojson", kGoodInput);
  ASSERT_EQ(
      scratch.Render({"{dir}/in.geojson", "-o", "{dir}/map.png", "--bbox", "-180,-90,180,90", "--size", "361x181"})
          .status,
      0);
  EXPECT_EQ(ReadBytes(scratch.Path("map.pgw")), "1\n0\n0\n-1\n-180\n90\n");
  // GDAL's origin is the top-left corner of the top-left pixel, half a pixel out from its centre.
  const RunResult info = scratch.Run("gdalinfo", {"{dir}/map.png"});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Origin = (-180.500000000000000,90.500000000000000)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pixel Size = (1.000000000000000,-1.000000000000000)"), std::string::npos) << info.out;
}

TEST(Output, NoWorldFileWhenAskedOrNothingPlacesTheImage) {
  Scratch scratch;
  scratch.Write("in.geojson", kGoodInput);
  ASSERT_EQ(scratch.Render(WithOut({"--no-world-file"})).status, 0);
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "out.png"}));
  scratch.Write("in.geojson", Collection({}));
  ASSERT_EQ(scratch.Render(kToOut).status, 0);
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "out.png"}));
}

// What lies beside map.png after a run over an earlier picture's world file
// and .prj: this picture's, or none, never the earlier ones.
struct PlacementCase {
  const char* name;
  std::string input;
  std::vector<std::string> extra;
  bool worldFile;
  bool prj;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& placement) { return out << placement.name; }

class Placed : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placed, TheFilesBesideThePictureAreItsOwn) {
  const PlacementCase& placement = GetParam();
  Scratch scratch;
  scratch.Write("in.geojson", placement.input);
  for (const char* name : {"map.png", "map.pgw", "map.prj"}) scratch.Write(name, "earlier");
  std::vector<std::string> arguments = {"{dir}/in.geojson", "-o", "{dir}/map.png", "--size", "8x8"};
  arguments.insert(arguments.end(), placement.extra.begin(), placement.extra.end());
  const RunResult run = scratch.Render(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected = {"in.geojson", "map.png"};
  if (placement.worldFile) expected.push_back("map.pgw");
  if (placement.prj) expected.push_back("map.prj");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(scratch.Listing(), expected);
  for (const char* name : {"map.png", "map.pgw", "map.prj"}) {
    EXPECT_NE(ReadBytes(scratch.Path(name)), "earlier") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EarlierFiles, Placed,
    ::testing::Values(PlacementCase{"DegreesGetBoth", kGoodInput, {}, true, true},
                      PlacementCase{
                          "DataWithoutACrsGetsNoPrj", Feature(Polygon(Ring(0, 0, 5000, 5000))), {}, true, false},
                      PlacementCase{"NoWorldFileAskedForLeavesNeither", kGoodInput, {"--no-world-file"}, false, false},
                      PlacementCase{"NothingToPlaceLeavesNeither", Collection({}), {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture, its world file and .prj are written first and renamed last,
// the picture last of all: a run that fails at any of them leaves the
// earlier three as they were, and no temporary file.
TEST(Output, APictureThatCannotBeCommittedWholeLeavesTheEarlierOne) {
  // Its .prj (ESRI's WKT keeps the name) is larger than the rest.
  const std::string longNamedCrs =
      "PROJCS[\"" + std::string(600, 'M') +
      "\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
      "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Mercator_1SP\"],"
      "PARAMETER[\"central_meridian\",0],PARAMETER[\"scale_factor\",1],PARAMETER[\"false_easting\",0],"
      "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";
  const std::vector<std::string> render = {NIVRA_RENDERER, "{dir}/in.geojson", "-o",        "{dir}/map.png", "--size",
                                           "8x8",          "--t-srs",          longNamedCrs};
  for (const bool diskFull : {true, false}) {
    SCOPED_TRACE(diskFull ? "disk full at the .prj" : "the world file's name taken by a directory");
    Scratch scratch;
    scratch.Write("in.geojson", kGoodInput);
    for (const char* name : {"map.png", "map.prj"}) scratch.Write(name, "earlier");
    RunResult run;
    if (diskFull) {
      scratch.Write("map.pgw", "earlier");
      // Files of at most 512 bytes, and EFBIG rather than SIGXFSZ past that.
      std::vector<std::string> limited = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""};
      limited.insert(limited.end(), render.begin(), render.end());
      run = scratch.Run("sh", limited);
    } else {
      std::filesystem::create_directory(scratch.Path("map.pgw"));
      run = scratch.Run(render[0], {render.begin() + 1, render.end()});
    }
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(diskFull ? "cannot write " + scratch.Path("map.prj").string() + ": File too large"
                                    : "cannot write " + scratch.Path("map.pgw").string()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "map.pgw", "map.png", "map.prj"}));
    EXPECT_EQ(ReadBytes(scratch.Path("map.png")), "earlier");
    EXPECT_EQ(ReadBytes(scratch.Path("map.prj")), "earlier");
    if (diskFull) {
      EXPECT_EQ(ReadBytes(scratch.Path("map.pgw")), "earlier");
    }
  }
}

// A run stopped while it works leaves neither the output nor its temporary file.
class StoppedRun : public ::testing::TestWithParam<int> {};

TEST_P(StoppedRun, RemovesItsTemporaryFile) {
  Scratch scratch;
  scratch.Write("in.geojson", kGoodInput);
  const int pid = scratch.Start(WithOut({"--size", "30000x30000", "--compression", "9", "--quiet"}));
  // The temporary file is made before the work starts.
  const auto started = std::chrono::steady_clock::now();
  while (scratch.Listing().size() < 2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(scratch.Listing().size(), 2u);
  ::kill(pid, GetParam());
  const RunResult run = scratch.Finish(pid);
  EXPECT_EQ(run.signal, GetParam()) << "status " << run.status << ": " << run.err;
  EXPECT_EQ(scratch.Listing(), std::vector<std::string>{"in.geojson"});
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun, ::testing::Values(SIGINT, SIGTERM));

// ---- Input as users have it.

TEST_F(Picture, ByteOrderMarkIsSkipped) {
  const RgbImage image = Render("\xEF\xBB\xBF" + Feature(Polygon(Ring(0, 0, 1, 1))),
                                {"--bbox", "0,0,1,1", "--size", "2x2", "--fill", "#ff0000"});
  ExpectPixels(image, [](uint32_t, uint32_t) { return kRed; });
}

TEST_F(Picture, MembersInAnyOrderAndBracketsInsideStrings) {
  const std::string features = Feature(Polygon(Ring(0, 0, 1, 1)), R"({"kind":"]}\"{[","note":"\\"})") + "," +
                               R"({"properties":{"kind":"x"},"geometry":)" + Polygon(Ring(2, 0, 3, 1)) +
                               R"(,"type":"Feature"})";
  const RgbImage image =
      Render(R"({"bbox":[0,0,3,1],"features":[)" + features + R"(],"type":"FeatureCollection"})",
             {"--bbox", "0,0,3,1", "--size", "4x2", "--color-by", "kind", "--palette", "#ff0000,#0000ff"});
  ExpectPixels(image, [](uint32_t x, uint32_t) { return x < 2 ? kRed : kBlue; });
}

// A ring from 170 to -170 degrees: 20 degrees across the antimeridian, or
// 340 the other way round when kept as written.
TEST_F(Picture, RingsAcrossTheAntimeridianAreCutThereUnlessKept) {
  const std::string acrossTheLine =
      Feature(R"({"type":"Polygon","coordinates":[[[170,0],[-170,0],[-170,10],[170,10],[170,0]]]})");
  const std::vector<std::string> world = {"--bbox", "-180,-90,180,90", "--size", "37x19", "--fill", "#ff0000"};
  const auto inBand = [](uint32_t y) { return Inside(y, 8, 9); };  // latitudes 10 and 0
  ExpectPixels(Render(acrossTheLine, world),
               [&](uint32_t x, uint32_t y) { return inBand(y) && (x <= 1 || x >= 35) ? kRed : kWhite; });
  EXPECT_NE(lastRun_.err.find("cut 1 ring at the antimeridian"), std::string::npos) << lastRun_.err;
  std::vector<std::string> kept = world;
  kept.insert(kept.end(), {"--antimeridian", "keep"});
  ExpectPixels(Render(acrossTheLine, kept),
               [&](uint32_t x, uint32_t y) { return inBand(y) && Inside(x, 1, 35) ? kRed : kWhite; });
  // Data in metres is never cut unless asked.
  const std::string metres =
      Feature(R"({"type":"Polygon","coordinates":[[[170,0],[-170,0],[-170,10],[1000,10],[170,0]]]})");
  Render(metres, world);
  EXPECT_EQ(lastRun_.err.find("antimeridian"), std::string::npos) << lastRun_.err;
}

TEST_F(Picture, RingAroundAPoleIsClosedAlongIt) {
  // Around the south pole at latitude -60, crossing the line on its way back to the start.
  const std::string aroundThePole =
      Feature(R"({"type":"Polygon","coordinates":[[[-179,-60],[-90,-60],[0,-60],[90,-60],[179,-60],[-179,-60]]]})");
  ExpectPixels(Render(aroundThePole, {"--bbox", "-180,-90,180,90", "--size", "37x19", "--fill", "#ff0000"}),
               [](uint32_t, uint32_t y) { return y >= 15 ? kRed : kWhite; });
}

// Fiji as topo2geo writes it: the line named -180 and 180 in one ring.
const std::string kFiji = Feature(R"({"type":"Polygon","coordinates":[[[-180,-16.5],[180,-16.5],[179.5,-17],)"
                                  R"([179,-16.5],[180,-16],[-180,-16.5]]]})");

TEST_F(Picture, RingNamingTheLineBothWaysDrawsNoLineAcrossTheMap) {
  // One degree a pixel: Fiji's piece lies in the last two columns.
  const RgbImage image = Render(kFiji, {"--bbox", "-180,-90,180,90", "--size", "361x181", "--fill", "#ff0000"});
  EXPECT_EQ(image.At(360, 106), kRed);
  ExpectPixels(image, [&](uint32_t x, uint32_t y) { return x >= 359 ? image.At(x, y) : kWhite; });
}

// ---- Big inputs.

// `count` features of 1,000 points each: about 23 KB of text, 16 KB of points a feature.
std::string ManyRings(int count) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  char position[64];
  for (int feature = 0; feature < count; ++feature) {
    text += std::string(feature ? "," : "") +
            R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[)";
    for (int i = 0; i <= 1000; ++i) {
      const double angle = 2 * 3.14159265358979 * (i % 1000) / 1000;
      std::snprintf(position, sizeof position, "%s[%.9f,%.9f]", i ? "," : "", feature + std::cos(angle) * 0.4,
                    std::sin(angle) * 0.4);
      text += position;
    }
    text += "]]}}";
  }
  return text + "]}";
}

TEST(BigInput, MemoryStaysNearTheGeometryNotTheText) {
#ifdef NIVRA_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory (and AddressSanitizer's quarantine) swamps the figure";
#endif
  Scratch scratch;
  // About 35 MB of text, 24 MB of points.
  const std::string text = ManyRings(1500);
  scratch.Write("in.geojson", text);
  const RunResult run = scratch.Render(WithOut({"--size", "64x64", "--timing"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const long textKb = static_cast<long>(text.size() / 1024);
  long peakKb = 0;
  ASSERT_EQ(std::sscanf(run.err.c_str() + run.err.find("peak memory"), "peak memory %ld KiB", &peakKb), 1) << run.err;
  // Points 16 bytes each, the program and its libraries a few MB more; a
  // parse of the whole document at once takes several times the text.
  EXPECT_LT(peakKb, textKb) << "text " << textKb << " KiB";
}

// True once the process has the file mapped.
bool HasMapped(int pid, const std::filesystem::path& file) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with(file.string())) return true;
  }
  return false;
}

// The reader maps the file: cut short under it, it must fail as bad input
// does, not die of SIGBUS leaving its temporary file.
TEST(BigInput, AFileCutShortWhileReadIsAnInputError) {
  Scratch scratch;
  const std::filesystem::path input = scratch.Write("in.geojson", ManyRings(1500));
  const int pid = scratch.Start(WithOut({"--quiet"}));
  const auto started = std::chrono::steady_clock::now();
  while (!HasMapped(pid, input) && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(::truncate(input.c_str(), 5000), 0);
  const RunResult run = scratch.Finish(pid);
  EXPECT_EQ(run.status, 1) << "signal " << run.signal;
  EXPECT_EQ(run.err, "nivrafill-render: " + input.string() +
                         ": the file changed while it was being read: another program cut it short or wrote to it\n");
  EXPECT_EQ(scratch.Listing(), std::vector<std::string>{"in.geojson"});
}

}  // namespace
}  // namespace nivra::test

#include "renderer_run.h"

#include <gtest/gtest.h>

#include <fstream>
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
  ring << "[[" << x0 << ',' << y0 << "],[" << x1 << ',' << y0 << "],[" << x1 << ',' << y1 << "],[" << x0 << ','
       << y1 << "],[" << x0 << ',' << y0 << "]]";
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
        FailureCase{"MalformedJsonGivesLineAndColumn",
                    "{\"type\": \"FeatureCollection\",\n \"features\": [,]}", kToOut, 1,
                    "in.geojson:2:15: malformed JSON: syntax error"},
        FailureCase{"TruncatedJsonPointsPastTheEnd", "{\"type\":\"Feature\"", kToOut, 1,
                    "in.geojson:1:18: malformed JSON"},
        FailureCase{"EmptyFile", "", kToOut, 1, "in.geojson:1:1: malformed JSON"},
        FailureCase{"NotGeoJson", "[1, 2]", kToOut, 1, "in.geojson: not GeoJSON"},
        FailureCase{"ShortRingNamesTheFeature",
                    Collection({Feature(Polygon(Ring(0, 0, 1, 1))),
                                Feature(R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]})")}),
                    kToOut, 1, "in.geojson: feature 1: Polygon: a linear ring needs at least 4 positions, not 3"},
        FailureCase{"PositionWithText", Feature(R"({"type":"Polygon","coordinates":[[[0,0],[1,"a"],[1,1],[0,0]]]})"),
                    kToOut, 1, "feature 0: a position must be an array of at least two numbers"},
        FailureCase{"UnknownGeometryType", Collection({Feature(R"({"type":"Circle","radius":1})")}), kToOut, 1,
                    "feature 0: unknown geometry type \"Circle\""},
        FailureCase{"MultiPolygonWithoutCoordinates", Feature(R"({"type":"MultiPolygon"})"), kToOut, 1,
                    "feature 0: MultiPolygon needs an array \"coordinates\""},
        FailureCase{"MissingInput", kGoodInput, {"{dir}/absent.geojson", "-o", "{dir}/out.png"}, 1,
                    "absent.geojson: cannot open: No such file or directory"},
        FailureCase{"OutputDirectoryMissing", kGoodInput, {"{dir}/in.geojson", "-o", "{dir}/no/out.png"}, 1,
                    "cannot create"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CommandLine, FailingRun,
    ::testing::Values(
        FailureCase{"NoOutput", kGoodInput, {"{dir}/in.geojson"}, 2, "no output file"},
        FailureCase{"TwoInputs", kGoodInput, WithOut({"{dir}/in.geojson"}), 2, "expected one input file, got 2"},
        FailureCase{"UnknownOption", kGoodInput, WithOut({"--frobnicate"}), 2, "unknown option"},
        FailureCase{"ZeroWidth", kGoodInput, WithOut({"--size", "0x10"}), 2, "--size wants WIDTHxHEIGHT"},
        FailureCase{"SizeWithoutHeight", kGoodInput, WithOut({"--size", "10x"}), 2, "--size wants"},
        FailureCase{"EmptyBbox", kGoodInput, WithOut({"--bbox", "0,0,0,1"}), 2, "MINX < MAXX"},
        FailureCase{"BboxOfThreeNumbers", kGoodInput, WithOut({"--bbox", "0,0,1"}), 2, "four numbers"},
        FailureCase{"ColourByName", kGoodInput, WithOut({"--fill", "red"}), 2, "'red' is not a colour"},
        FailureCase{"ShortColour", kGoodInput, WithOut({"--outline", "#fff"}), 2, "not a colour"},
        FailureCase{"UnknownPattern", kGoodInput, WithOut({"--pattern", "zigzag"}), 2,
                    "unknown pattern 'zigzag' (known: horizontal"},
        FailureCase{"TransparentWithoutPattern", kGoodInput, WithOut({"--transparent"}), 2, "need --pattern"}),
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
  EXPECT_EQ(run.out.rfind("Usage: nivrafill-render INPUT.geojson -o OUTPUT.png", 0), 0u);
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
  const RgbImage image = Render(Feature(Polygon(Ring(0, 0, 50, 1))),
                                {"--bbox", "0,0,100,4", "--size", "21x9", "--fill", "#ff0000"});
  ExpectPixels(image, [](uint32_t x, uint32_t y) { return Inside(x, 0, 10) && Inside(y, 6, 8) ? kRed : kWhite; });
}

TEST_F(Picture, WithoutBboxTheDataIsFittedCentredWithItsAspect) {
  const RgbImage image = Render(Feature(Polygon(Ring(100, 100, 101, 101))),
                                {"--size", "21x11", "--fill", "#ff0000", "--background", "#0000ff"});
  ExpectPixels(image, [](uint32_t x, uint32_t) { return Inside(x, 5, 15) ? kRed : kBlue; });
}

TEST_F(Picture, HolesMultiPolygonsAndCollectionsAreDrawnOtherTypesSkipped) {
  const std::string squareWithHole = Polygon(Ring(0, 0, 6, 6) + "," + Ring(2, 2, 4, 4));
  const std::string multi = R"({"type":"MultiPolygon","coordinates":[[)" + Ring(8, 0, 9, 1) + "],[" +
                            Ring(8, 5, 9, 6) + "]]}";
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
             {"--bbox", "0,0,4,1", "--size", "5x2", "--color-by", "kind", "--palette", "#010203,#040506",
              "--fill", "#ff0000"});
  const uint32_t expected[] = {0x010203, 0x040506, 0x010203, kRed, kRed};
  ExpectPixels(image, [&](uint32_t x, uint32_t) { return expected[x]; });
}

TEST_F(Picture, OutlinesOnePixelOrFiveThick) {
  const std::string square = Feature(Polygon(Ring(5, 5, 15, 15)));
  const std::vector<std::string> common = {"--bbox", "0,0,20,20", "--size", "21x21", "--fill", "#ff0000",
                                           "--outline", "#0000ff"};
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

TEST_F(Picture, HatchesOpaqueOverTheFillOrTransparentOverTheBackground) {
  // The horizontal hatch inks every eighth row, counted from the image's top.
  const std::string everything = Feature(Polygon(Ring(0, 0, 15, 15)));
  const std::vector<std::string> common = {"--bbox", "0,0,15,15", "--size", "16x16", "--fill", "#ff0000",
                                           "--pattern", "horizontal", "--pattern-color", "#0000ff"};
  ExpectPixels(Render(everything, common), [](uint32_t, uint32_t y) { return y % 8 == 0 ? kBlue : kRed; });
  std::vector<std::string> transparent = common;
  transparent.push_back("--transparent");
  ExpectPixels(Render(everything, transparent), [](uint32_t, uint32_t y) { return y % 8 == 0 ? kBlue : kWhite; });
}

TEST_F(Picture, PatternWhereHatchesOnlyTheMatchingFeatures) {
  const RgbImage image = Render(Collection({Feature(Polygon(Ring(0, 0, 3, 7)), R"({"ice":"yes"})"),
                                            Feature(Polygon(Ring(4, 0, 7, 7)), R"({"ice":"no"})")}),
                                {"--bbox", "0,0,7,7", "--size", "8x8", "--fill", "#ff0000", "--pattern", "vertical",
                                 "--pattern-color", "#0000ff", "--pattern-where", "ice=yes"});
  ExpectPixels(image, [](uint32_t x, uint32_t) { return x == 0 ? kBlue : kRed; });
}

TEST_F(Picture, XorMakesOverlapsCancel) {
  const RgbImage image =
      Render(Collection({Feature(Polygon(Ring(0, 0, 5, 3))), Feature(Polygon(Ring(3, 0, 8, 3)))}),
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

}  // namespace
}  // namespace nivra::test

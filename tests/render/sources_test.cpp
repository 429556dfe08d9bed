// nivrafill-render on vector sources through OGR: each format draws what
// the GeoJSON draws; layers, filters and queries choose the features; the
// CRS is read, reprojected and written beside the image.
#include "renderer_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace nivra::test {
namespace {

namespace fs = std::filesystem;

// A lake (kind 1) and land (kind 2), in degrees.
const std::string kShapes = R"({"type":"FeatureCollection","features":[)"
                            R"({"type":"Feature","properties":{"kind":1,"name":"lake"},"geometry":{"type":"Polygon",)"
                            R"("coordinates":[[[-40,-20],[0,-20],[0,20],[-40,20],[-40,-20]]]}},)"
                            R"({"type":"Feature","properties":{"kind":2,"name":"land"},"geometry":{"type":"Polygon",)"
                            R"("coordinates":[[[10,-30],[60,-30],[60,10],[10,10],[10,-30]]]}}]})";

const std::vector<std::string> kPicture = {"--bbox", "-180,-90,180,90", "--size",         "361x181", "--color-by",
                                           "name",   "--palette",       "#ff0000,#0000ff"};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Renders `input` (after the other arguments) into NAME.png; expects success.
RgbImage RenderPicture(const Scratch& scratch, const std::string& input, const std::string& name,
                       std::vector<std::string> extra = {}) {
  std::vector<std::string> arguments = {input, "-o", "{dir}/" + name + ".png"};
  arguments.insert(arguments.end(), kPicture.begin(), kPicture.end());
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const RunResult run = scratch.Render(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return scratch.ReadPng(name + ".png");
}

void Convert(const Scratch& scratch, std::vector<std::string> arguments) {
  const RunResult run = scratch.Run("ogr2ogr", arguments);
  ASSERT_EQ(run.status, 0) << run.err;
}

struct Format {
  const char* name;
  std::vector<std::string> ogr2ogr;  // the output's driver and name, then in.geojson
  std::string input;                 // what the renderer is given
};

std::ostream& operator<<(std::ostream& out, const Format& format) { return out << format.name; }

class Source : public ::testing::TestWithParam<Format> {};

TEST_P(Source, DrawsWhatTheGeoJsonDraws) {
  const Format& format = GetParam();
  Scratch scratch;
  scratch.Write("in.geojson", kShapes);
  std::vector<std::string> convert = format.ogr2ogr;
  convert.push_back("{dir}/in.geojson");
  Convert(scratch, convert);
  const RgbImage expected = RenderPicture(scratch, "{dir}/in.geojson", "expected");
  EXPECT_EQ(RenderPicture(scratch, format.input, "out").rgb, expected.rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Source,
    ::testing::Values(Format{"GeoPackage", {"-f", "GPKG", "{dir}/in.gpkg"}, "{dir}/in.gpkg"},
                      Format{"Shapefile", {"-f", "ESRI Shapefile", "{dir}/in.shp"}, "{dir}/in.shp"},
                      Format{"FlatGeobuf",
                             // Without the spatial index, which would reorder the features.
                             {"-f", "FlatGeobuf", "-lco", "SPATIAL_INDEX=NO", "{dir}/in.fgb"},
                             "{dir}/in.fgb"},
                      Format{"Kml", {"-f", "KML", "{dir}/in.kml"}, "{dir}/in.kml"},
                      Format{"GeoJsonSeq", {"-f", "GeoJSONSeq", "{dir}/in.geojsonl"}, "{dir}/in.geojsonl"},
                      Format{"DirectoryOfShapefiles", {"-f", "ESRI Shapefile", "{dir}/shapes"}, "{dir}/shapes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two layers: the lake alone, and both.
class TwoLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("in.geojson", kShapes);
    Convert(scratch_, {"-f", "GPKG", "-nln", "both", "{dir}/two.gpkg", "{dir}/in.geojson"});
    Convert(scratch_, {"-update", "-nln", "lake", "-where", "name = 'lake'", "{dir}/two.gpkg", "{dir}/in.geojson"});
    scratch_.Write("lake.geojson",
                   R"({"type":"FeatureCollection","features":[)" +
                       kShapes.substr(kShapes.find("{\"type\":\"Feature\""),
                                      kShapes.find(",{\"type\":\"Feature\"") - kShapes.find("{\"type\":\"Feature\"")) +
                       "]}");
    lake_ = RenderPicture(scratch_, "{dir}/lake.geojson", "lake");
    both_ = RenderPicture(scratch_, "{dir}/in.geojson", "both");
  }

  Scratch scratch_;
  RgbImage lake_;
  RgbImage both_;
};

TEST_F(TwoLayers, LayerWhereAndSqlChooseTheFeatures) {
  EXPECT_EQ(RenderPicture(scratch_, "{dir}/two.gpkg", "a", {"--layer", "lake"}).rgb, lake_.rgb);
  EXPECT_EQ(RenderPicture(scratch_, "{dir}/two.gpkg", "b", {"--layer", "both"}).rgb, both_.rgb);
  EXPECT_EQ(RenderPicture(scratch_, "{dir}/two.gpkg", "c", {"--layer", "both", "--where", "kind < 2"}).rgb, lake_.rgb);
  EXPECT_EQ(RenderPicture(scratch_, "{dir}/two.gpkg", "d", {"--sql", "SELECT * FROM both WHERE name = 'lake'"}).rgb,
            lake_.rgb);
}

TEST_F(TwoLayers, WithoutLayerTheChoiceIsAsked) {
  const RunResult run = scratch_.Render({"{dir}/two.gpkg", "-o", "{dir}/out.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("2 layers (both, lake): choose one with --layer"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(scratch_.Path("out.png")));
}

TEST(Geometry, CurvesAreDrawnAsLinesOtherTypesCounted) {
  Scratch scratch;
  // OGR's CSV reader takes a column named WKT as the geometry. A circle of
  // radius 10 and a half disc of radius 10 above y = 0, centred on x = 40.
  scratch.Write("in.csv",
                "WKT,name\n"
                "\"CURVEPOLYGON(CIRCULARSTRING(-10 0,0 10,10 0,0 -10,-10 0))\",circle\n"
                "\"POINT(50 50)\",dot\n"
                "\"MULTISURFACE(CURVEPOLYGON(COMPOUNDCURVE(CIRCULARSTRING(30 0,40 10,50 0),(50 0,30 0))))\",arch\n");
  const RunResult run = scratch.Render(
      {"{dir}/in.csv", "-o", "{dir}/out.png", "--bbox", "-60,-30,60,30", "--size", "121x61", "--fill", "#ff0000"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("skipped 1 Point geometry"), std::string::npos) << run.err;
  const RgbImage image = scratch.ReadPng("out.png");
  size_t red = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) red += image.At(x, y) == 0xff0000;
  }
  const double discs = 3.14159265 * 100 * 1.5;  // one pixel a degree
  EXPECT_GT(red, 0.9 * discs);
  EXPECT_LT(red, 1.15 * discs);
  EXPECT_EQ(image.At(100, 25), 0xff0000u);  // inside the half disc
  EXPECT_EQ(image.At(100, 35), 0xffffffu);  // below it
}

// ---- Sources that cannot be read: one line, exit 1, nothing written.

struct BadSource {
  const char* name;
  std::vector<std::string> arguments;  // after the input and the output
  std::string input;
  std::string message;
};

std::ostream& operator<<(std::ostream& out, const BadSource& bad) { return out << bad.name; }

class UnreadableSource : public ::testing::TestWithParam<BadSource> {};

TEST_P(UnreadableSource, SaysWhyInOneLineAndWritesNothing) {
  const BadSource& bad = GetParam();
  Scratch scratch;
  scratch.Write("in.geojson", kShapes);
  Convert(scratch, {"-f", "GPKG", "{dir}/in.gpkg", "{dir}/in.geojson"});
  std::vector<std::string> arguments = {bad.input, "-o", "{dir}/out.tif"};
  arguments.insert(arguments.end(), bad.arguments.begin(), bad.arguments.end());
  const RunResult run = scratch.Render(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("nivrafill-render: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "in.gpkg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, UnreadableSource,
    ::testing::Values(
        BadSource{"NoSuchLayer", {"--layer", "rivers"}, "{dir}/in.gpkg", "no layer 'rivers' (layers: in)"},
        BadSource{"WhereOnAMissingColumn",
                  {"--where", "depth > 3"},
                  "{dir}/in.gpkg",
                  "reading failed: failed to prepare SQL"},
        BadSource{"SqlOnAMissingTable",
                  {"--sql", "SELECT * FROM rivers"},
                  "{dir}/in.gpkg",
                  "--sql failed: In ExecuteSQL(): sqlite3_prepare_v2(SELECT * FROM rivers): no such "
                  "table: rivers"},
        BadSource{"NotASource", {}, "{dir}/in.geojson.txt", "cannot open"},
        BadSource{"NoServer",
                  {},
                  "PG:dbname=none host=127.0.0.1 port=1 connect_timeout=5",
                  "PG:dbname=none host=127.0.0.1 port=1 connect_timeout=5: cannot open: "},
        BadSource{"TargetCrsUnknown", {"--t-srs", "EPSG:999999"}, "{dir}/in.gpkg", "--t-srs: not a CRS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Connection, PasswordStaysOutOfTheMessage) {
  Scratch scratch;
  const RunResult run =
      scratch.Render({"PG:dbname=none host=127.0.0.1 port=1 password=s3cret user=me", "-o", "{dir}/out.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("PG:dbname=none host=127.0.0.1 port=1 password=*** user=me: cannot open"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
  // The URI form, a quoted password with an escaped quote, and the tiles' path.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"PG:postgresql://me:s3cret@127.0.0.1:1/none?connect_timeout=5", "-o", "{dir}/a.png"},
        std::vector<std::string>{R"(PG:password='s3cret \' s3cret' dbname=none host=127.0.0.1 port=1)", "-o",
                                 "{dir}/b.png"},
        std::vector<std::string>{"tiles", "PG:dbname=none host=127.0.0.1 port=1 password=s3cret", "-o", "{dir}/t",
                                 "--zoom", "0"}}) {
    const RunResult other = scratch.Render(arguments);
    EXPECT_EQ(other.status, 1) << other.err;
    EXPECT_EQ(other.err.find("s3cret"), std::string::npos) << other.err;
  }
}

// ---- CRS: read, reprojected, written.

TEST(Crs, ProjectedSourceKeepsItsCrsInTheGeoTiffAndThePrj) {
  Scratch scratch;
  scratch.Write("in.geojson", kShapes);
  Convert(scratch, {"-f", "GPKG", "-t_srs", "EPSG:3857", "{dir}/in.gpkg", "{dir}/in.geojson"});
  ASSERT_EQ(scratch.Render({"{dir}/in.gpkg", "-o", "{dir}/out.png"}).status, 0);
  EXPECT_NE(ReadBytes(scratch.Path("out.prj")).find("WGS_1984_Web_Mercator_Auxiliary_Sphere"), std::string::npos);
  ASSERT_EQ(scratch.Render({"{dir}/in.gpkg", "-o", "{dir}/out.tif"}).status, 0);
  const RunResult info = scratch.Run("gdalinfo", {"{dir}/out.tif"});
  EXPECT_NE(info.out.find("ID[\"EPSG\",3857]"), std::string::npos) << info.out;
  // Metres: the world file's pixel is some 10 km wide, not a fraction of a degree.
  EXPECT_GT(std::stod(ReadBytes(scratch.Path("out.pgw"))), 1000);
}

TEST(Crs, TargetCrsDrawsTheProjectedSourceInDegreesAgain) {
  Scratch scratch;
  scratch.Write("in.geojson", kShapes);
  Convert(scratch, {"-f", "GPKG", "-t_srs", "EPSG:3857", "{dir}/in.gpkg", "{dir}/in.geojson"});
  const RgbImage degrees = RenderPicture(scratch, "{dir}/in.geojson", "degrees");
  const RgbImage back = RenderPicture(scratch, "{dir}/in.gpkg", "back", {"--t-srs", "EPSG:4326"});
  EXPECT_EQ(back.rgb, degrees.rgb);
  EXPECT_EQ(ReadBytes(scratch.Path("back.pgw")), ReadBytes(scratch.Path("degrees.pgw")));
  EXPECT_EQ(ReadBytes(scratch.Path("back.prj")), ReadBytes(scratch.Path("degrees.prj")));
}

TEST(Crs, TilesOfAProjectedSourceAreTheTilesOfItsDegrees) {
  Scratch scratch;
  scratch.Write("in.geojson", kShapes);
  Convert(scratch, {"-f", "GPKG", "-t_srs", "EPSG:3857", "{dir}/in.gpkg", "{dir}/in.geojson"});
  for (const std::string name : {"geojson", "gpkg"}) {
    const RunResult run = scratch.Render({"tiles", "{dir}/in." + name, "-o", "{dir}/" + name, "--zoom", "0-3"});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  size_t tiles = 0;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.Path("geojson"))) {
    if (entry.path().extension() != ".png") continue;
    const fs::path name = fs::relative(entry.path(), scratch.Path("geojson"));
    EXPECT_EQ(ReadBytes(scratch.Path("gpkg") / name), ReadBytes(entry.path())) << name;
    ++tiles;
  }
  EXPECT_GT(tiles, 10u);
}

TEST(Crs, TilesRefuseASourceWithoutCrsOutsideDegrees) {
  Scratch scratch;
  scratch.Write("in.geojson", R"({"type":"Polygon","coordinates":[[[0,0],[5000,0],[5000,5000],[0,0]]]})");
  Convert(scratch, {"-f", "ESRI Shapefile", "{dir}/in.shp", "{dir}/in.geojson"});
  fs::remove(scratch.Path("in.prj"));
  const RunResult run = scratch.Render({"tiles", "{dir}/in.shp", "-o", "{dir}/tiles", "--zoom", "0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tiles need longitude and latitude in degrees"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace nivra::test

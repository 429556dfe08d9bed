// nivrafill-render -o NAME.tif: the GeoTIFF as GDAL reads it back, and
// --burn's values.
#include "renderer_run.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>

namespace nivra::test {
namespace {

// What the tests compare of a file, copied out so that the dataset can be closed. The width must
// be set before a pixel is looked up, as it turns x and y into an index.
struct Raster {
  int bands = 0;
  GDALDataType type = GDT_Unknown;
  std::array<double, 6> transform{};
  std::string epsg;         // the CRS's EPSG code, empty when none
  std::string compression;  // as GDAL's IMAGE_STRUCTURE metadata names it
  int blockWidth = 0;
  bool palette = false;
  std::optional<double> nodata;
  std::vector<uint32_t> firstBand;  // band 1's values, rows top first
  std::vector<uint8_t> rgb;         // three bands interleaved, when there are three

  // For a file with a palette this is the index into it, not a colour. The coordinates are not
  // checked against the size.
  uint32_t At(int x, int y) const { return firstBand[static_cast<size_t>(y) * width + x]; }
  // The colour of a pixel: its palette entry, or its three bands.
  uint32_t Color(int x, int y) const { return colors.empty() ? RgbAt(x, y) : colors[At(x, y)]; }
  // Needs the three interleaved bands, so it serves rasters whose rgb was filled. Red ends up in
  // the high byte, as in the palette's colours, so both kinds compare with the same constants.
  uint32_t RgbAt(int x, int y) const {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  }

  int width = 0;
  std::vector<uint32_t> colors;  // the palette as 0xRRGGBB
};

// Failures to open or read are thrown, which ends the test with the file's name. The dataset is
// closed on return, so a test may render to the same path again and read the new file.
Raster ReadRaster(const std::filesystem::path& file) {
  GDALAllRegister();
  std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(file.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
  if (!dataset) throw std::runtime_error("GDAL cannot open " + file.string());
  Raster raster;
  raster.bands = dataset->GetRasterCount();
  raster.width = dataset->GetRasterXSize();
  const int height = dataset->GetRasterYSize();
  dataset->GetGeoTransform(raster.transform.data());
  if (const OGRSpatialReference* crs = dataset->GetSpatialRef()) {
    // A null key asks for the code of the whole CRS. The answer may be null, which a std::string
    // must not be built from, so it becomes empty; the compression below is treated alike.
    const char* code = crs->GetAuthorityCode(nullptr);
    raster.epsg = code ? code : "";
  }
  const char* compression = dataset->GetMetadataItem("COMPRESSION", "IMAGE_STRUCTURE");
  raster.compression = compression ? compression : "";
  GDALRasterBand* band = dataset->GetRasterBand(1);
  raster.type = band->GetRasterDataType();
  int blockHeight = 0;
  // GDAL reports both block sizes through pointers; the height is needed for the call and then
  // dropped.
  band->GetBlockSize(&raster.blockWidth, &blockHeight);
  int hasNodata = 0;
  // GDAL returns a number even where no nodata value is set, so the flag decides whether it is
  // kept. Without it, a file lacking nodata could not be told from one whose nodata is that
  // number.
  const double nodata = band->GetNoDataValue(&hasNodata);
  if (hasNodata) raster.nodata = nodata;
  if (const GDALColorTable* table = band->GetColorTable()) {
    raster.palette = true;
    // The entries keep their order, as the pixels' values index into them. The fourth component,
    // alpha, is left out.
    for (int i = 0; i < table->GetColorEntryCount(); ++i) {
      const GDALColorEntry* e = table->GetColorEntry(i);
      raster.colors.push_back(static_cast<uint32_t>(e->c1 << 16 | e->c2 << 8 | e->c3));
    }
  }
  raster.firstBand.resize(static_cast<size_t>(raster.width) * height);
  // GDAL converts the samples to the buffer's type. 32 unsigned bits hold bytes, UInt16 and UInt32
  // without loss, so one kind of buffer serves every type that the tests expect, up to 4294967295.
  if (band->RasterIO(GF_Read, 0, 0, raster.width, height, raster.firstBand.data(), raster.width, height, GDT_UInt32, 0,
                     0) != CE_None) {
    throw std::runtime_error("cannot read " + file.string());
  }
  if (raster.bands == 3) {
    raster.rgb.resize(static_cast<size_t>(raster.width) * height * 3);
    // The spacings interleave the bands: 3 bytes from pixel to pixel, a full row from line to line
    // and 1 byte from band to band. At a width of 361 a row takes 1083 bytes, and the green of
    // pixel 1 in row 0 is byte 4.
    if (dataset->RasterIO(GF_Read, 0, 0, raster.width, height, raster.rgb.data(), raster.width, height, GDT_Byte, 3,
                          nullptr, 3, raster.width * 3, 1, nullptr) != CE_None) {
      throw std::runtime_error("cannot read " + file.string());
    }
  }
  return raster;
}

// The ring has five points because GeoJSON wants the first repeated at the end. The properties are
// pasted in as they are, so they must be a JSON object already. With x0 equal to x1 the ring has
// no width.
std::string Square(double x0, double y0, double x1, double y1, const std::string& properties = "{}") {
  std::ostringstream feature;
  feature << R"({"type":"Feature","properties":)" << properties << R"(,"geometry":{"type":"Polygon","coordinates":[[[)"
          << x0 << ',' << y0 << "],[" << x1 << ',' << y0 << "],[" << x1 << ',' << y1 << "],[" << x0 << ',' << y1
          << "],[" << x0 << ',' << y0 << "]]]}}";
  return feature.str();
}

std::string Collection(const std::vector<std::string>& features) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  // The comma goes before each feature except the first, so an empty list still gives valid JSON.
  for (size_t i = 0; i < features.size(); ++i) text += (i ? "," : "") + features[i];
  return text + "]}";
}

// With 361 pixels for 360 degrees and 181 for 180, the centres are one degree apart. Pixel x lies
// at longitude x - 180 and row y at latitude 90 - y, which is how the tests below choose their
// pixels.
const std::vector<std::string> kWorld = {"--bbox", "-180,-90,180,90", "--size", "361x181"};

// The grid is the same for each run, so a test's own options are all that vary. They go last,
// after the grid's.
std::vector<std::string> ToTiff(std::vector<std::string> extra) {
  std::vector<std::string> arguments = {"{dir}/in.geojson", "-o", "{dir}/out.tif"};
  arguments.insert(arguments.end(), kWorld.begin(), kWorld.end());
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

TEST(GeoTiff, FewColoursAreOneBandWithAPaletteInPlaceInWgs84Deflated) {
  Scratch scratch;
  scratch.Write("in.geojson", Square(0, 0, 10, 10));
  const RunResult run = scratch.Render(ToTiff({"--fill", "#ff0000"}));
  // Asserted rather than expected: after a failed run there may be no file to read, and the
  // program's own message says more than GDAL's.
  ASSERT_EQ(run.status, 0) << run.err;
  const Raster tiff = ReadRaster(scratch.Path("out.tif"));
  EXPECT_EQ(tiff.bands, 1);
  EXPECT_EQ(tiff.type, GDT_Byte);
  ASSERT_TRUE(tiff.palette);
  // One degree a pixel; the corner pixel's centre on -180, 90.
  EXPECT_EQ(tiff.transform, (std::array<double, 6>{-180.5, 1, 0, 90.5, 0, -1}));
  EXPECT_EQ(tiff.epsg, "4326");
  EXPECT_EQ(tiff.compression, "DEFLATE");
  EXPECT_EQ(tiff.Color(185, 85), 0xff0000u);  // 5 E, 5 N
  // 5 W, 5 N lies outside the square and shows the background.
  EXPECT_EQ(tiff.Color(175, 85), 0xffffffu);
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "out.tif"})) << "no world file beside it";
}

TEST(GeoTiff, ManyColoursAreThreeBandsWithThePngsPixels) {
  Scratch scratch;
  // 300 features, each its own colour: too many for a palette.
  std::vector<std::string> features;
  std::string palette;
  for (int i = 0; i < 300; ++i) {
    // The polygons have no width and lie on columns of pixel centres: feature i is at column 30 +
    // i, from 30 to 329. They stand side by side, so none covers another's colour.
    features.push_back(Square(-150 + i, 0, -150 + i, 10, R"({"n":)" + std::to_string(i) + "}"));
    char colour[16];
    // The step 0x0103 changes the colour for each i, from 0x100000 to 0x112e81 at 299, and the
    // base keeps six digits. Comma, hash, digits and the closing zero take 9 of the 16 characters.
    std::snprintf(colour, sizeof colour, "%s#%06x", i ? "," : "", i * 0x0103 + 0x100000);
    palette += colour;
  }
  scratch.Write("in.geojson", Collection(features));
  const std::vector<std::string> style = {"--color-by", "n", "--palette", palette};
  ASSERT_EQ(scratch.Render(ToTiff(style)).status, 0);
  std::vector<std::string> toPng = {"{dir}/in.geojson", "-o", "{dir}/out.png"};
  toPng.insert(toPng.end(), kWorld.begin(), kWorld.end());
  // The grid and style are those of the TIFF, so the pixels should differ in nothing but the
  // format they are stored in.
  toPng.insert(toPng.end(), style.begin(), style.end());
  ASSERT_EQ(scratch.Render(toPng).status, 0);
  const Raster tiff = ReadRaster(scratch.Path("out.tif"));
  EXPECT_EQ(tiff.bands, 3);
  EXPECT_FALSE(tiff.palette);
  EXPECT_EQ(tiff.rgb, scratch.ReadPng("out.png").rgb);
}

TEST(GeoTiff, CreationOptionsArePassedOnAndWinOverTheDefault) {
  Scratch scratch;
  scratch.Write("in.geojson", Square(0, 0, 10, 10));
  ASSERT_EQ(scratch.Render(ToTiff({"--co", "COMPRESS=LZW", "--co", "TILED=YES"})).status, 0);
  const Raster tiff = ReadRaster(scratch.Path("out.tif"));
  EXPECT_EQ(tiff.compression, "LZW");
  // A tiled GeoTIFF has blocks of 256 by default, while strips would be as wide as the image, 361.
  // The block's width therefore shows that TILED arrived.
  EXPECT_EQ(tiff.blockWidth, 256);
}

// ---- --burn: the property's values in one band as narrow as they allow.

struct BurnCase {
  const char* name;
  std::vector<std::string> values;  // the two squares' "v" properties, as JSON ("" for none)
  std::vector<std::string> extra;
  GDALDataType type;
  uint32_t first;  // the pixels of the first square, the second, and outside them
  uint32_t second;
  // This is also the nodata value that the file must declare.
  uint32_t outside;
};

std::ostream& operator<<(std::ostream& out, const BurnCase& burn) { return out << burn.name; }

class Burn : public ::testing::TestWithParam<BurnCase> {};

TEST_P(Burn, WritesThePropertysValuesAndNodataElsewhere) {
  const BurnCase& burn = GetParam();
  Scratch scratch;
  // An empty value leaves the feature without the property at all. Anything else is pasted as
  // JSON, so 7 stays a number and a quoted "7" becomes a string.
  const auto properties = [](const std::string& value) { return value.empty() ? "{}" : R"({"v":)" + value + "}"; };
  scratch.Write("in.geojson", Collection({Square(0, 0, 10, 10, properties(burn.values[0])),
                                          Square(20, 0, 30, 10, properties(burn.values[1]))}));
  std::vector<std::string> extra = {"--burn", "v"};
  extra.insert(extra.end(), burn.extra.begin(), burn.extra.end());
  const RunResult run = scratch.Render(ToTiff(extra));
  ASSERT_EQ(run.status, 0) << run.err;
  const Raster tiff = ReadRaster(scratch.Path("out.tif"));
  EXPECT_EQ(tiff.bands, 1);
  EXPECT_FALSE(tiff.palette);
  EXPECT_EQ(tiff.type, burn.type);
  // Row 85 is 5 N. Columns 185, 205 and 195 are 5 E, 25 E and 15 E: inside the first square,
  // inside the second and in the gap between them.
  EXPECT_EQ(tiff.At(185, 85), burn.first);
  EXPECT_EQ(tiff.At(205, 85), burn.second);
  EXPECT_EQ(tiff.At(195, 85), burn.outside);
  // Nodata must be recorded even where no --nodata was given; it is then 0.
  EXPECT_EQ(tiff.nodata, std::optional<double>(burn.outside));
}

// The types follow the largest number to be stored: 200 fits a byte, 300 needs 16 bits, and
// 4294967295 is the most that 32 hold. Nodata counts too: 65536 is one more than UInt16 holds,
// though the values 7 and 8 would fit a byte.
INSTANTIATE_TEST_SUITE_P(
    Values, Burn,
    ::testing::Values(BurnCase{"SmallValuesInBytes", {"7", "200"}, {}, GDT_Byte, 7, 200, 0},
                      BurnCase{"TextOfANumberCounts", {"\"7\"", "300"}, {}, GDT_UInt16, 7, 300, 0},
                      BurnCase{"LargeValuesInUInt32", {"7", "4294967295"}, {}, GDT_UInt32, 7, 4294967295u, 0},
                      BurnCase{"NodataWidensTheBand", {"7", "8"}, {"--nodata", "65536"}, GDT_UInt32, 7, 8, 65536},
                      BurnCase{"WithoutThePropertyNothingIsBurned", {"7", ""}, {"--nodata", "9"}, GDT_Byte, 7, 9, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Creation options that would lose colours or values are refused.

// Every pixel: its palette colour, its three bands, or its value.
std::vector<uint32_t> Pixels(const Raster& raster) {
  std::vector<uint32_t> pixels;
  // Raster keeps no height, so it is worked out from the count of values: 361 * 181 values over a
  // width of 361 give 181 rows.
  const int height = static_cast<int>(raster.firstBand.size()) / raster.width;
  // Palettes are resolved to colours first, so two files that number the same colours differently
  // still compare equal.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < raster.width; ++x)
      pixels.push_back(raster.bands == 3 || raster.palette ? raster.Color(x, y) : raster.At(x, y));
  }
  return pixels;
}

// NBITS=n keeps samples of 0 to 2^n - 1: palette indices, each of red,
// green and blue, or burned values.
struct BitsCase {
  const char* name;
  size_t columns;  // one feature each, its own colour (or, burned, its "v")
  std::vector<std::string> extra;
  std::string error;  // empty: written, the same picture as without the option
};

std::ostream& operator<<(std::ostream& out, const BitsCase& bits) { return out << bits.name; }

class Bits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(Bits, AreRefusedWhereTheyWouldLoseColoursOrValues) {
  const BitsCase& bits = GetParam();
  Scratch scratch;
  std::vector<std::string> features;
  std::string palette;
  for (size_t i = 0; i < bits.columns; ++i) {
    // The second column gets 300, too much for 8 bits (255) but not for 9 (511), which the burn
    // cases rest on. The first column gets 7.
    const int value = i == 1 ? 300 : static_cast<int>(i) + 7;
    // A column over pixel centres, as --burn's centre rule wants it.
    const double x = -150 + static_cast<double>(i);
    // Each side reaches 0.4 degrees from the centre and the pixel reaches 0.5, so a feature covers
    // the centres of one column and leaves a gap of 0.2 to the next.
    features.push_back(Square(x - 0.4, 0, x + 0.4, 10, R"({"v":)" + std::to_string(value) + "}"));
    char colour[16];
    std::snprintf(colour, sizeof colour, "%s#%06zx", i ? "," : "", i * 0x0103 + 0x100000);
    palette += colour;
  }
  scratch.Write("in.geojson", Collection(features));
  const bool burn = std::find(bits.extra.begin(), bits.extra.end(), "--burn") != bits.extra.end();
  std::vector<std::string> style = bits.extra;
  // A burned file holds the property's values themselves, so the colours are left out there.
  if (!burn) style.insert(style.end(), {"--color-by", "v", "--palette", palette});
  const RunResult run = scratch.Render(ToTiff(style));
  // A refusal must exit with 1, name the reason and leave no output behind: the input is the sole
  // file in the directory afterwards.
  if (!bits.error.empty()) {
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(bits.error), std::string::npos) << run.err;
    EXPECT_EQ(scratch.Listing(), std::vector<std::string>{"in.geojson"});
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  // The pixels are read into memory here because the second run writes to the same out.tif.
  const std::vector<uint32_t> written = Pixels(ReadRaster(scratch.Path("out.tif")));
  // Removes --co and the value after it. The case must hold a --co, as the end of the range is
  // counted two places on from it; each case that is written has one.
  style.erase(std::find(style.begin(), style.end(), "--co"), std::find(style.begin(), style.end(), "--co") + 2);
  ASSERT_EQ(scratch.Render(ToTiff(style)).status, 0);
  EXPECT_EQ(written, Pixels(ReadRaster(scratch.Path("out.tif"))));
}

// The background is a colour too: 12 columns make 13 colours, with indices 0 to 12. Three bits
// reach 7 and are refused, four reach 15 and suffice, and a single column with its background just
// fits one bit.
INSTANTIATE_TEST_SUITE_P(
    CreationOptions, Bits,
    ::testing::Values(BitsCase{"TwoColoursInOneBit", 1, {"--co", "NBITS=1"}, ""},
                      BitsCase{"ThirteenColoursInOneBit",
                               12,
                               {"--co", "NBITS=1"},
                               "out.tif: --co NBITS=1 keeps values 0 to 1, and the map has 13 colours"},
                      BitsCase{
                          "ThirteenColoursInThreeBits", 12, {"--co", "nbits=3"}, "--co NBITS=3 keeps values 0 to 7"},
                      BitsCase{"ThirteenColoursInFourBits", 12, {"--co", "NBITS=4"}, ""},
                      BitsCase{"RgbInSevenBits", 300, {"--co", "NBITS=7"}, "and the map has more than 256 colours"},
                      BitsCase{"RgbInEightBits", 300, {"--co", "NBITS=8"}, ""},
                      BitsCase{"BurnedValueBeyondTheBits",
                               2,
                               {"--burn", "v", "--co", "NBITS=8"},
                               "--co NBITS=8 keeps values 0 to 255, and the values written reach 300"},
                      BitsCase{"NodataBeyondTheBits",
                               1,
                               {"--burn", "v", "--nodata", "1000", "--co", "NBITS=9"},
                               "the values written reach 1000 (--nodata)"},
                      BitsCase{"BurnedValuesWithinTheBits", 2, {"--burn", "v", "--co", "NBITS=9"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- --burn as gdal_rasterize burns, on GDAL's grid.

std::string Polygon(const std::string& rings, int value) {
  // The rings are given as JSON text, which allows the holes, triangles and crossing edges that
  // Square cannot make.
  return R"({"type":"Feature","properties":{"v":)" + std::to_string(value) +
         R"(},"geometry":{"type":"Polygon","coordinates":)" + rings + "}}";
}

// On a grid of half units from (0, 10): pixel centres at 0.25, 0.75, ...;
// vertices on centres, on pixel edges and a hair beside them, horizontal
// edges on rows of centres (a hole's too), two polygons sharing an edge.
const std::string kLattice = Collection({
    Square(0.25, 0.25, 4.75, 4.75, R"({"v":1})"), Square(5, 0, 9.5, 5, R"({"v":2})"),
    Square(10.0000001, 0.2499999, 14.75, 4.7500001, R"({"v":3})"), Square(0, 5.25, 5.25, 9.75, R"({"v":4})"),
    Square(5.25, 5.25, 10, 9.75, R"({"v":5})"),
    Polygon("[[[11,5],[19,5],[19,9.75],[11,9.75],[11,5]],[[13,6.25],[17,6.25],[17,8.75],[13,8.75],[13,6.25]]]", 6),
    Polygon("[[[15,0.25],[19.75,0.25],[15,4.75],[15,0.25]]]", 7),
    Polygon("[[[15.5,1],[19,4.5],[19,1],[15.5,4.5],[15.5,1]]]", 8),  // a bow-tie
});

class GdalGrid : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(GdalGrid, BurnsWhatGdalRasterizeBurnsWithItsGeotransform) {
  Scratch scratch;
  scratch.Write("in.geojson", kLattice);
  // Both programs read the same GeoPackage, so a difference in the result cannot come from
  // different inputs.
  ASSERT_EQ(scratch.Run("ogr2ogr", {"-f", "GPKG", "{dir}/in.gpkg", "{dir}/in.geojson"}).status, 0);
  std::vector<std::string> ours = {"{dir}/in.gpkg", "-o", "{dir}/ours.tif", "--burn", "v"};
  // The type is set because the types are compared below: the values 1 to 8 fit a byte, which is
  // the type expected of --burn for them.
  std::vector<std::string> gdal = {"-q", "-a", "v", "-ot", "Byte"};
  for (const std::string& option : GetParam()) {
    ours.push_back(option);
    // The options are spelled with two dashes here and with one for gdal_rasterize, so --te
    // becomes -te. A coordinate such as -1 starts with a single dash and passes unchanged.
    gdal.push_back(option.starts_with("--") ? option.substr(1) : option);
  }
  gdal.insert(gdal.end(), {"{dir}/in.gpkg", "{dir}/gdal.tif"});
  const RunResult run = scratch.Render(ours);
  ASSERT_EQ(run.status, 0) << run.err;
  const RunResult theirs = scratch.Run("gdal_rasterize", gdal);
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  const Raster mine = ReadRaster(scratch.Path("ours.tif"));
  const Raster expected = ReadRaster(scratch.Path("gdal.tif"));
  EXPECT_EQ(mine.transform, expected.transform);  // to the bit
  EXPECT_EQ(mine.width, expected.width);
  EXPECT_EQ(mine.type, expected.type);
  // The loop indexes both bands by the size of the first, so a different size has to stop the test
  // here.
  ASSERT_EQ(mine.firstBand.size(), expected.firstBand.size());
  size_t differing = 0;
  for (size_t i = 0; i < mine.firstBand.size(); ++i) {
    // The first five differing pixels are named with their values; the rest are counted, so a
    // shifted grid does not flood the log.
    if (mine.firstBand[i] != expected.firstBand[i] && differing++ < 5) {
      ADD_FAILURE() << "pixel " << i % mine.width << "," << i / mine.width << ": " << mine.firstBand[i] << " against "
                    << expected.firstBand[i];
    }
  }
  EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Grids, GdalGrid,
                         ::testing::Values(std::vector<std::string>{"--te", "0", "0", "20", "10", "--ts", "40", "20"},
                                           std::vector<std::string>{"--te", "0", "0", "20", "10", "--tr", "0.5", "0.5"},
                                           std::vector<std::string>{"--te", "-1", "-1", "21", "11", "--tr", "0.3",
                                                                    "0.7"},
                                           std::vector<std::string>{"--ts", "33", "17"}));

}  // namespace
}  // namespace nivra::test

// nivrafill-render tiles: which tiles are written, what they show, the same
// bytes from one thread or several, and the web map in headless Chromium.
#include "mbtiles_read.h"
#include "renderer_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace nivra::test {
namespace {

namespace fs = std::filesystem;

// Packed as 0xRRGGBB to compare with RgbImage::At; the two must stay equal to the --fill and
// --background strings in kColours.
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kBlue = 0x0000ff;

// A frame around the world: its inside, the four middle tiles of zoom 2,
// lies in its hole. No edge is longer than 180 degrees.
const std::string kFrame = R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[)"
                           R"([[-170,-80],[0,-80],[170,-80],[170,80],[0,80],[-170,80],[-170,-80]],)"
                           R"([[-160,-70],[0,-70],[160,-70],[160,70],[0,70],[-160,70],[-160,-70]]]}})";
// Lies wholly inside the hole of kFrame, so tests that render both get tiles in the middle of the
// world as well as around it.
const std::string kSquare = R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[)"
                            R"([[-60,-40],[60,-40],[60,40],[-60,40],[-60,-40]]]}})";
const std::vector<std::string> kColours = {"--fill", "#ff0000", "--background", "#0000ff"};

// The extra options go after the common ones. Output lands in the scratch directory's "tiles",
// where the tests then look for it.
std::vector<std::string> Arguments(std::vector<std::string> extra) {
  std::vector<std::string> arguments = {"tiles", "{dir}/in.geojson", "-o", "{dir}/tiles"};
  arguments.insert(arguments.end(), kColours.begin(), kColours.end());
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

// "z/x/y.png" of every tile under `directory`.
std::set<std::string> TileNames(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    // The filter leaves out the web map's page and scripts, which sit in the same directory as the
    // tiles.
    if (entry.path().extension() == ".png") names.insert(fs::relative(entry.path(), directory).string());
  }
  return names;
}

// Binary mode and the stream buffer iterator keep each byte, whitespace included. A file that
// cannot be opened gives an empty string, so compare against something known to exist.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Tiles, TilesWithNothingOnThemAreNotWritten) {
  Scratch scratch;
  scratch.Write("in.geojson", kFrame);
  const RunResult run = scratch.Render(Arguments({"--zoom", "0-2"}));
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::string> expected = {"0/0/0.png", "1/0/0.png", "1/0/1.png", "1/1/0.png", "1/1/1.png"};
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      // Columns and rows 1 and 2 reach 90 degrees of longitude and about 66.5 of latitude from the
      // centre, inside the hole's 160 and 70. That leaves 16 - 4 = 12 tiles here, and 17 with the
      // five of zooms 0 and 1.
      if (!(x >= 1 && x <= 2 && y >= 1 && y <= 2))
        expected.insert("2/" + std::to_string(x) + "/" + std::to_string(y) + ".png");
    }
  }
  EXPECT_EQ(TileNames(scratch.Path("tiles")), expected);
  EXPECT_NE(run.err.find("17 tiles written"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("4 with nothing on them skipped"), std::string::npos) << run.err;
}

TEST(Tiles, ZoomZeroIsTheWorldInWebMercator) {
  Scratch scratch;
  scratch.Write("in.geojson", kSquare);
  ASSERT_EQ(scratch.Render(Arguments({"--zoom", "0"})).status, 0);
  fs::copy_file(scratch.Path("tiles/0/0/0.png"), scratch.Path("z0.png"));
  // The sample points sit a pixel or more to either side of each edge, so blended edge pixels do
  // not matter: the left edge is at (180 - 60) / 360 * 256 = 85.3, with 83 blue and 87 red.
  const RgbImage tile = scratch.ReadPng("z0.png");
  ASSERT_EQ(tile.width, 256u);
  ASSERT_EQ(tile.height, 256u);
  // Longitude -60..60 is x 85.3..170.7; latitude 40 is 31.1 pixels from the
  // middle in Mercator (y 96.9 and 159.1), not 28.4 as on a flat map.
  for (const auto& [x, y, colour] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{128, 128, kRed},
                                                                                          {87, 128, kRed},
                                                                                          {169, 128, kRed},
                                                                                          {83, 128, kBlue},
                                                                                          {172, 128, kBlue},
                                                                                          {128, 98, kRed},
                                                                                          {128, 95, kBlue},
                                                                                          {128, 158, kRed},
                                                                                          {128, 161, kBlue}}) {
    EXPECT_EQ(tile.At(x, y), colour) << x << "," << y;
  }
}

TEST(Tiles, EveryThreadCountWritesTheSameBytesAsOne) {
  Scratch scratch;
  scratch.Write("in.geojson", "{\"type\":\"FeatureCollection\",\"features\":[" + kFrame + "," + kSquare + "]}");
  // Each thread count writes to a directory of its own, j1, j2 or j3, so the runs can be compared
  // afterwards. Outline and pattern are on so that more than plain fills is compared.
  const auto render = [&](const std::string& jobs) {
    return scratch
        .Render({"tiles", "{dir}/in.geojson", "-o", "{dir}/j" + jobs, "--zoom", "0-4", "--outline", "#000000",
                 "--pattern", "diagonal", "-j", jobs})
        .status;
  };
  ASSERT_EQ(render("1"), 0);
  const std::set<std::string> names = TileNames(scratch.Path("j1"));
  // Makes sure there are enough tiles to share out among threads, and that the loop below has
  // something to compare.
  ASSERT_GT(names.size(), 100u);
  for (const std::string jobs : {"2", "3"}) {
    ASSERT_EQ(render(jobs), 0);
    // The sets of names are compared first: the loop goes through j1's names only and would miss
    // an extra tile in the other directory.
    ASSERT_EQ(TileNames(scratch.Path("j" + jobs)), names);
    for (const std::string& name : names) {
      ASSERT_EQ(ReadBytes(scratch.Path("j1") / name), ReadBytes(scratch.Path("j" + jobs) / name)) << name;
    }
  }
}

TEST(Tiles, RingNamingTheLineBothWaysDrawsOnlyTheEasternmostTiles) {
  Scratch scratch;
  // Fiji as topo2geo writes it: the line named -180 and 180 in one ring.
  scratch.Write("in.geojson", R"({"type":"Polygon","coordinates":[[[-180,-16.5],[180,-16.5],[179.5,-17],)"
                              R"([179,-16.5],[180,-16],[-180,-16.5]]]})");
  ASSERT_EQ(scratch.Render(Arguments({"--zoom", "0-4"})).status, 0);
  for (const std::string& name : TileNames(scratch.Path("tiles"))) {
    // stoi stops at the first character that is not a digit, so "4/15/8.png" gives 4 here and,
    // from after the first slash, 15 for x.
    const int z = std::stoi(name);
    const int x = std::stoi(name.substr(name.find('/') + 1));
    // The last column at zoom z is 2^z - 1, which is 15 at zoom 4. Were the step from -180 to 180
    // drawn as an edge across the world, tiles in other columns would appear.
    EXPECT_EQ(x, (1 << z) - 1) << name;
  }
  // The loop above passes when no tile is written at all, so one tile is asked for by name:
  // longitude 179 and latitude -16.5 fall in column 15, row 8 at zoom 4.
  EXPECT_TRUE(fs::exists(scratch.Path("tiles/4/15/8.png")));
}

TEST(Tiles, MbtilesHoldsTheDirectorysTilesAndMetadataAndGdalReadsIt) {
  Scratch scratch;
  scratch.Write("in.geojson", "{\"type\":\"FeatureCollection\",\"features\":[" + kFrame + "," + kSquare + "]}");
  ASSERT_EQ(scratch.Render(Arguments({"--zoom", "0-4"})).status, 0);
  // Input, zooms and colours must match the directory run above, or the bytes could not be equal.
  // Only the output and the thread count differ.
  const RunResult run = scratch.Render({"tiles", "{dir}/in.geojson", "-o", "{dir}/map.mbtiles", "--zoom", "0-4", "-j",
                                        "2", "--fill", "#ff0000", "--background", "#0000ff"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(scratch.Listing(), (std::vector<std::string>{"in.geojson", "map.mbtiles", "tiles"})) << "parts left";
  const Mbtiles mbtiles = ReadMbtiles(scratch.Path("map.mbtiles"));
  const std::set<std::string> names = TileNames(scratch.Path("tiles"));
  // Equal counts, together with each directory name being found below, mean the file holds those
  // tiles and no others.
  ASSERT_EQ(mbtiles.tiles.size(), names.size());
  for (const std::string& name : names) {
    // Fatal, because at() on the next line throws for a missing name.
    ASSERT_TRUE(mbtiles.tiles.contains(name)) << name;
    EXPECT_EQ(mbtiles.tiles.at(name), ReadBytes(scratch.Path("tiles") / name)) << name;
  }
  EXPECT_EQ(mbtiles.metadata.at("format"), "png");
  EXPECT_EQ(mbtiles.metadata.at("minzoom"), "0");
  EXPECT_EQ(mbtiles.metadata.at("maxzoom"), "4");
  // The extent of kFrame's outer ring, which encloses kSquare, in the order west, south, east,
  // north.
  EXPECT_EQ(mbtiles.metadata.at("bounds"), "-170.000000,-80.000000,170.000000,80.000000");
  EXPECT_EQ(mbtiles.metadata.at("name"), "in.geojson");
  const RunResult info = scratch.Run("gdalinfo", {"{dir}/map.mbtiles"});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Driver: MBTiles/MBTiles"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("ZOOM_LEVEL=4"), std::string::npos) << info.out;
}

TEST(Tiles, MbtilesBoundsStayWithinWebMercator) {
  Scratch scratch;
  scratch.Write("in.geojson", R"({"type":"Polygon","coordinates":[[[-10,-90],[10,-90],[10,90],[-10,90],[-10,-90]]]})");
  ASSERT_EQ(scratch.Render({"tiles", "{dir}/in.geojson", "-o", "{dir}/map.mbtiles", "--zoom", "0-1"}).status, 0);
  // The input reaches both poles, but the square Web Mercator world ends at latitude
  // 85.0511287798, written here with six decimals as 85.051129.
  EXPECT_EQ(ReadMbtiles(scratch.Path("map.mbtiles")).metadata.at("bounds"),
            "-10.000000,-85.051129,10.000000,85.051129");
  const RunResult info = scratch.Run("gdalinfo", {"{dir}/map.mbtiles"});
  // Checks standard error rather than the status, since GDAL can warn about metadata and still
  // succeed.
  EXPECT_EQ(info.err, "") << "GDAL takes the bounds as they are";
}

TEST(Tiles, TheWebMapCarriesLeafletAndNeedsNoNetwork) {
  Scratch scratch;
  scratch.Write("in.geojson", kSquare);
  ASSERT_EQ(scratch.Render(Arguments({"--zoom", "0-1"})).status, 0);
  const std::string page = ReadBytes(scratch.Path("tiles/index.html"));
  EXPECT_NE(page.find("src=\"leaflet/leaflet.js\""), std::string::npos);
  EXPECT_NE(page.find("maxZoom: 1"), std::string::npos);
  // Stricter than looking for loaded resources: an address anywhere in the page, even in a plain
  // link, fails the test.
  EXPECT_EQ(page.find("http"), std::string::npos) << "the page fetches nothing from the network";
  // The size tells the full library from an empty or placeholder file.
  EXPECT_GT(fs::file_size(scratch.Path("tiles/leaflet/leaflet.js")), 100000u);
  EXPECT_TRUE(fs::exists(scratch.Path("tiles/leaflet/leaflet.css")));
  EXPECT_TRUE(fs::exists(scratch.Path("tiles/leaflet/LICENSE")));
}

// A run stopped while it fills an MBTiles file (its temporary file, tiles
// going straight in) leaves neither that file, nor a part of it, nor the
// output.
class StoppedTiles : public ::testing::TestWithParam<int> {};

TEST_P(StoppedTiles, LeaveNoMbtilesFileNorAnyPart) {
  Scratch scratch;
  scratch.Write("big.geojson", kFrame);
  // Zoom 8 alone is tens of thousands of tiles: seconds of work.
  const int pid =
      scratch.Start({"tiles", "{dir}/big.geojson", "-o", "{dir}/out.mbtiles", "--zoom", "0-8", "-j", "2", "--quiet"});
  // The temporary file is made once the source is read and prepared, and
  // grows once SQLite's cache of the tiles spills into it.
  const auto started = std::chrono::steady_clock::now();
  // Gives 0 until the temporary file exists and has bytes in it. The file is expected first of two
  // names because its leading dot sorts before "big.geojson"; a finished out.mbtiles has no such
  // dot, so it gives 0 as well.
  const auto temporarySize = [&] {
    const std::vector<std::string> names = scratch.Listing();
    return names.size() == 2 && names[0].starts_with(".out.mbtiles.") ? fs::file_size(scratch.Path(names[0])) : 0;
  };
  // Long enough for the slow builds too (ThreadSanitizer's): the run has far more to do.
  while (temporarySize() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(180)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stops the test here if the wait ran out or the run had already finished, as a signal would
  // then prove nothing about cleaning up.
  ASSERT_GT(temporarySize(), 0u) << "no tiles going into a temporary file";
  ::kill(pid, GetParam());
  const RunResult run = scratch.Finish(pid);
  // Either ending is accepted: killed by the signal itself, or a normal exit with the shell's
  // convention of 128 plus its number, 130 for SIGINT and 143 for SIGTERM.
  EXPECT_TRUE(run.signal == GetParam() || run.status == 128 + GetParam()) << "status " << run.status << ": " << run.err;
  // Only the input may remain, which rules out the output, the temporary file and anything SQLite
  // puts beside it.
  EXPECT_EQ(scratch.Listing(), std::vector<std::string>{"big.geojson"});
}

// Both signals can be caught, so the program has a chance to clean up; SIGKILL would give it none.
INSTANTIATE_TEST_SUITE_P(Signals, StoppedTiles, ::testing::Values(SIGINT, SIGTERM));

// Looks for the program in each directory of PATH by existence alone, without running it. An unset
// PATH is treated as an empty one.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "";
  for (size_t start = 0, end; start <= directories.size(); start = end + 1) {
    // Without another colon, find gives npos and min turns it into the string's length, making the
    // last directory end there. For "/bin:/usr/bin", end is 4 and then 13; start becomes 14, past
    // the length, and the loop stops.
    end = std::min(directories.find(':', start), directories.size());
    if (fs::exists(fs::path(directories.substr(start, end - start)) / program)) return true;
  }
  return false;
}

TEST(Tiles, HeadlessChromiumShowsTheMapAtZoomTwo) {
  if (!OnPath("chromium")) GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
  Scratch scratch;
  scratch.Write("in.geojson", kSquare);
  ASSERT_EQ(scratch.Render(Arguments({"--zoom", "0-3"})).status, 0);
  // The part after # opens the map at zoom 2, centred on latitude 0 and longitude 0. The virtual
  // time budget lets the page's scripts and tile loading run before the screenshot is taken.
  const RunResult browser =
      scratch.Run("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                               "--window-size=600,400", "--virtual-time-budget=10000", "--screenshot={dir}/shot.png",
                               "file://{dir}/tiles/index.html#2/0/0"});
  ASSERT_EQ(browser.status, 0) << browser.err;
  const RgbImage shot = scratch.ReadPng("shot.png");
  ASSERT_EQ(shot.width, 600u);
  // Counts exact matches only, so blended pixels at the edges are left out. The square's 341 * 249
  // = 84,909 pixels fit in the window, and the limits below leave about 5,000 either way.
  size_t red = 0;
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) red += shot.At(x, y) == kRed;
  }
  // At zoom 2 the world is 1024 pixels wide: the square is 341 by 249 pixels.
  EXPECT_GT(red, 80000u);
  EXPECT_LT(red, 90000u);
  // The window's centre is the map's centre, inside the square. The point at 590 is 290 pixels to
  // the right, beyond the square's half width of about 171, and shows the background.
  EXPECT_EQ(shot.At(300, 200), kRed);
  EXPECT_EQ(shot.At(590, 200), kBlue);
}

}  // namespace
}  // namespace nivra::test

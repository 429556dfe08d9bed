// nivrafill-render against a real PostGIS server, which
// scripts/test-postgis.sh starts with the 1:110m countries in a table
// "countries"; skipped without one.
#include "mbtiles_read.h"
#include "renderer_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace nivra::test {
namespace {

namespace fs = std::filesystem;

class PostGis : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* connection = std::getenv("NIVRA_TEST_POSTGIS");
    const char* countries = std::getenv("NIVRA_TEST_COUNTRIES");
    if (!connection || !countries) GTEST_SKIP() << "scripts/test-postgis.sh runs these against a server it starts";
    source_ = std::string("PG:") + connection;
    countries_ = countries;
  }

  // Renders with `arguments`; expects success.
  void Render(std::vector<std::string> arguments) {
    const RunResult run = scratch_.Render(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
  }

  Scratch scratch_;
  std::string source_;
  std::string countries_;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::string> kWorld = {"--bbox", "-180,-90,180,90", "--size", "720x360", "--fill", "#ff0000"};

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST_F(PostGis, ImageFromATableAndFromAQueryAreTheFilesImages) {
  Render(Join({source_, "--layer", "countries", "-o", "{dir}/table.png"}, kWorld));
  Render(Join({countries_, "-o", "{dir}/file.png"}, kWorld));
  EXPECT_EQ(scratch_.ReadPng("table.png").rgb, scratch_.ReadPng("file.png").rgb);

  Render(Join({source_, "--sql", "SELECT name, geom FROM countries WHERE name LIKE 'A%'", "-o", "{dir}/query.png"},
              kWorld));
  Render(Join({countries_, "--where", "name LIKE 'A%'", "-o", "{dir}/filtered.png"}, kWorld));
  EXPECT_EQ(scratch_.ReadPng("query.png").rgb, scratch_.ReadPng("filtered.png").rgb);
  EXPECT_NE(scratch_.ReadPng("query.png").rgb, scratch_.ReadPng("file.png").rgb);
  // The server's CRS (EPSG:4326 as ogr2ogr loaded it) comes along.
  EXPECT_NE(ReadBytes(scratch_.Path("query.prj")).find("GCS_WGS_1984"), std::string::npos);
}

// Russia and Fiji cross the antimeridian.
TEST_F(PostGis, TilesFromAQueryAreTheFilesTiles) {
  const std::vector<std::string> tiles = {"--zoom", "0-3", "--fill", "#ff0000", "-j", "2"};
  const std::string chosen = "name LIKE 'R%' OR name LIKE 'F%'";
  Render(Join({"tiles", source_, "--sql", "SELECT geom FROM countries WHERE " + chosen, "-o", "{dir}/server.mbtiles"},
              tiles));
  Render(Join({"tiles", countries_, "--where", chosen, "-o", "{dir}/file.mbtiles"}, tiles));
  const Mbtiles server = ReadMbtiles(scratch_.Path("server.mbtiles"));
  EXPECT_GT(server.tiles.size(), 10u);
  EXPECT_EQ(server.tiles, ReadMbtiles(scratch_.Path("file.mbtiles")).tiles);
  EXPECT_EQ(server.metadata.at("name"), "map") << "the connection string stays out of the file";
  const RunResult info = scratch_.Run("gdalinfo", {"{dir}/server.mbtiles"});
  EXPECT_NE(info.out.find("ZOOM_LEVEL=3"), std::string::npos) << info.out;
}

struct ServerFailure {
  const char* name;
  std::vector<std::string> arguments;  // "{source}" stands for the connection
  std::string message;
};

std::ostream& operator<<(std::ostream& out, const ServerFailure& failure) { return out << failure.name; }

class PostGisFailure : public PostGis, public ::testing::WithParamInterface<ServerFailure> {};

TEST_P(PostGisFailure, SaysWhyInOneLineAndWritesNothing) {
  const ServerFailure& failure = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& argument : failure.arguments) {
    arguments.push_back(argument == "{source}" ? source_ : argument == "{wrong}" ? source_ + "_nowhere" : argument);
  }
  const RunResult run = scratch_.Render(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("nivrafill-render: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(scratch_.Listing(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Server, PostGisFailure,
    ::testing::Values(
        ServerFailure{"WrongDatabase", {"{wrong}", "-o", "{dir}/out.png"}, "database \"world_nowhere\" does not exist"},
        ServerFailure{"MissingTable", {"{source}", "--layer", "rivers", "-o", "{dir}/out.png"}, "no layer 'rivers'"},
        ServerFailure{
            "QueryError",
            {"tiles", "{source}", "--sql", "SELECT depth FROM countries", "-o", "{dir}/t.mbtiles", "--zoom", "0"},
            "column \"depth\" does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nivra::test

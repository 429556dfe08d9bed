// nivrafill-render -j N: every thread count writes the same bytes, on a
// real map (Natural Earth's 1:110m countries) and the styles that place
// pixels by column (hatches, dither) or reach past a run (thick outlines).
#include "real_map.h"
#include "renderer_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nivra::test {
namespace {

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ThreadCounts : public ::testing::TestWithParam<MapCase> {};

TEST_P(ThreadCounts, WriteTheSameBytesAsOneThread) {
  Scratch scratch;
  scratch.Write("in.geojson", CountriesAsGeoJson());
  std::string one;
  for (const char* jobs : {"1", "2", "3"}) {
    std::vector<std::string> arguments = {"{dir}/in.geojson", "-o", "{dir}/out.png", "-q", "-j", jobs};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const RunResult run = scratch.Render(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadBytes(scratch.Path("out.png"));
    if (one.empty()) {
      one = bytes;
      ASSERT_GT(scratch.ReadPng("out.png").width, 0u);
    } else {
      EXPECT_TRUE(bytes == one) << "-j " << jobs << " differs from -j 1";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ThreadCounts, ::testing::ValuesIn(MapCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nivra::test

// The program's own command line (UTF-16) reaches the option scan as UTF-8;
// the scan itself is tested natively (tests/launcher_portable).
#include "portable/LaunchOptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The command line begins with the program's name, as the platform passes it. The expected values
// are UTF-8, with an empty string for an option that is not given.
struct ParamsCase {
  const char* what;
  std::wstring commandLine;
  std::string name, mapX, atlasDir, lang;
};

// Makes GoogleTest name a failing case by its description.
void PrintTo(const ParamsCase& c, std::ostream* out) { *out << c.what; }

class WideCommandLine : public testing::TestWithParam<ParamsCase> {};

TEST_P(WideCommandLine, GivesTheOptionsInUtf8) {
  const ParamsCase& c = GetParam();
  const LaunchOptions options = LaunchOptions::FromCommandLine(c.commandLine.c_str());
  EXPECT_EQ(options.Name(), c.name);
  EXPECT_EQ(options.MapX(), c.mapX);
  EXPECT_EQ(options.AtlasDir(), c.atlasDir);
  EXPECT_EQ(options.Lang(), c.lang);
}

// UTF-8 cannot hold half of a surrogate pair, so the three units of "a\xD800z" become five bytes:
// 'a', the three bytes of U+FFFD, and 'z'. The narrow literals match only if the compiler encodes
// them as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Conversion, WideCommandLine,
    testing::Values(ParamsCase{"Cyrillic directory", L"x.exe \"/AtlasDir=D:\\Атлас України\\дані\" /Name=Атлас",
                               "Атлас", "", "D:\\Атлас України\\дані", ""},
                    ParamsCase{"CJK and emoji", L"x.exe \"/AtlasDir=D:\\地图 \U0001F5FA\" /Name=\U0001F5FA",
                               "\U0001F5FA", "", "D:\\地图 \U0001F5FA", ""},
                    ParamsCase{"an unpaired surrogate becomes U+FFFD", L"x.exe /Name=a\xD800z", "a\uFFFDz", "", "",
                               ""}));

}  // namespace

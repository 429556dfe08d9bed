// The launcher's options, from a whole command line (UTF-8) and from
// arguments already split.
#include "portable/LaunchOptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One row of the suites below: a whole command line and the four values read from it. An empty
// expected value covers both an option that is absent and one given without a value, since the
// accessors return an empty string for either.
struct ParamsCase {
  const char* what;
  std::string commandLine;
  // Rows list the values in this order, whatever the order of the options on the line; all four
  // are strings, so a swap compiles.
  std::string name, mapX, atlasDir, lang;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row with it. It has to
// stay in the namespace of ParamsCase, or the row is printed as raw bytes.
void PrintTo(const ParamsCase& c, std::ostream* out) { *out << c.what; }

class CommandLine : public testing::TestWithParam<ParamsCase> {};

TEST_P(CommandLine, GivesTheFirstMatchingValueOfEachOption) {
  const ParamsCase& c = GetParam();
  // Splitting and matching run together here. Reading an empty line also counts as reading: the
  // accessors then return empty strings instead of failing their assertion.
  const LaunchOptions options = LaunchOptions::FromCommandLine(c.commandLine);
  EXPECT_EQ(options.Name(), c.name);
  EXPECT_EQ(options.MapX(), c.mapX);
  EXPECT_EQ(options.AtlasDir(), c.atlasDir);
  EXPECT_EQ(options.Lang(), c.lang);
}

// An argument counts only if it starts with the slash, the full name and the equals sign.
// Unquoted, /Lang =ENG falls into /Lang and =ENG, and neither matches; quoted, it is one argument
// whose name ends in a blank. The value is everything after the first equals sign, so /Name=a=b=
// gives a=b= and /MapX== gives a single equals sign. The first match ends the search even when its
// value is empty: /Lang= before /Lang=ENG gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    testing::Values(ParamsCase{"no arguments", "NIVRAAtlas.exe", "", "", "", ""},
                    ParamsCase{"all four", "NIVRAAtlas.exe /Name=Atlas /MapX=4.0 /AtlasDir=D:\\ATLAS /Lang=ENG",
                               "Atlas", "4.0", "D:\\ATLAS", "ENG"},
                    ParamsCase{"names in any case, values unchanged",
                               "x.exe /lang=eng /NAME=Atlas /mapx=4.0 /atlasDIR=d:\\a", "Atlas", "4.0", "d:\\a", "eng"},
                    ParamsCase{"program path with an option-like name", "\"C:\\/Lang=ENG\\x.exe\"", "", "", "", ""},
                    ParamsCase{"bare names", "x.exe /Lang /Name /MapX /AtlasDir", "", "", "", ""},
                    ParamsCase{"empty values", "x.exe /Lang= /Name= /MapX= /AtlasDir=", "", "", "", ""},
                    ParamsCase{"blank before =, unquoted", "x.exe /Lang =ENG", "", "", "", ""},
                    ParamsCase{"blank before =, quoted", "x.exe \"/Lang =ENG\"", "", "", "", ""},
                    ParamsCase{"value with =", "x.exe /Name=a=b= /MapX==", "a=b=", "=", "", ""},
                    ParamsCase{"first occurrence wins", "x.exe /Lang=ENG /lang=UKR /Lang=", "", "", "", "ENG"},
                    ParamsCase{"first occurrence wins even when empty", "x.exe /Lang= /Lang=ENG", "", "", "", ""},
                    ParamsCase{"quoted value with blanks", "x.exe /AtlasDir=\"C:\\My  Atlas\\Data\"", "", "",
                               "C:\\My  Atlas\\Data", ""},
                    ParamsCase{"whole argument quoted", "x.exe \"/AtlasDir=C:\\Program Files\\Atlas\"", "", "",
                               "C:\\Program Files\\Atlas", ""},
                    ParamsCase{"tabs separate", "x.exe\t/Lang=ENG\t/Name=N", "N", "", "", "ENG"},
                    ParamsCase{"blanks kept inside a value", "x.exe \" /Lang=ENG\" \"/MapX= 4 \"", "", " 4 ", "", ""},
                    ParamsCase{"other arguments ignored",
                               "x.exe /Foo=1 -Lang=ENG Lang=ENG //Lang=ENG /Language=ENG /Lang=UKR", "", "", "",
                               "UKR"}));

// Command lines no user types: the scan takes them apart as the platform
// does, and keeps every value whole, however long or strange.
std::string ManyArguments(const std::string& argument, int count) {
  std::string line;
  // Each argument brings its own leading blank, so the result can follow x.exe directly: two times
  // /x=y gives " /x=y /x=y", and a count of 0 gives an empty string.
  for (int i = 0; i < count; ++i) line += " " + argument;
  return line;
}

// Used both ways below: as a value it must come back in full length, and as an option name it must
// match nothing and leave the /Lang after it readable.
const std::string LongValue(100000, 'a');

INSTANTIATE_TEST_SUITE_P(
    BadInput, CommandLine,
    testing::Values(
        ParamsCase{"empty command line", "", "", "", "", ""}, ParamsCase{"blanks only", "   \t ", "", "", "", ""},
        ParamsCase{"a value of 100000 characters", ("x.exe /AtlasDir=" + LongValue + " /Lang=ENG"), "", "", LongValue,
                   "ENG"},
        ParamsCase{"an option name of 100000 characters", ("x.exe /" + LongValue + "=1 /Lang=ENG"), "", "", "", "ENG"},
        ParamsCase{"5000 arguments before the option", ("x.exe" + ManyArguments("/x=y", 5000) + " /Name=N"), "N", "",
                   "", ""},
        ParamsCase{"5000 empty values of the option", ("x.exe" + ManyArguments("/Name=", 5000) + " /Name=N"), "", "",
                   "", ""},
        ParamsCase{"empty and =-only arguments", "x.exe \"\" = == \"=\" /= \"\" /Lang=ENG", "", "", "", "ENG"},
        ParamsCase{"an option named by a quote", "x.exe \"/Lang\"=ENG", "", "", "", "ENG"},
        ParamsCase{"a backslash before a quote is an ordinary character", "x.exe /Name=a\\\"b\\\"", "a\\b\\", "", "",
                   ""},
        ParamsCase{"quoted pieces join", "x.exe /Name=\"a\"b\"c\"", "abc", "", "", ""},
        ParamsCase{"unterminated quote runs to the end", "x.exe \"/AtlasDir=C:\\My Atlas /Lang=ENG", "", "",
                   "C:\\My Atlas /Lang=ENG", ""},
        ParamsCase{"doubled backslash before the closing quote", "x.exe \"/AtlasDir=C:\\Atlas\\\\\" /Lang=ENG", "", "",
                   "C:\\Atlas\\\\", "ENG"},
        ParamsCase{"a quoted value ending in a backslash, then more options",
                   "x.exe /AtlasDir=\"D:\\Atlas Data\\\" /Lang=ENG", "", "", "D:\\Atlas Data\\", "ENG"},
        ParamsCase{"control characters separate arguments", "x.exe /Name=a\x01/Lang=ENG\x1B/MapX=4", "a", "4", "",
                   "ENG"}));

using Arguments = std::vector<std::string>;

struct Options {
  std::string name, mapX, atlasDir, lang;
  // Compares all four strings by length and content, so a NUL byte inside a value counts like any
  // other character.
  bool operator==(const Options&) const = default;
};

// Reads the split arguments and gathers the four values for one comparison. The accessors return
// references into the local options object; the strings are copied into the result before that
// object goes.
Options Scanned(const Arguments& arguments) {
  const LaunchOptions options = LaunchOptions::FromArguments(arguments);
  return {options.Name(), options.MapX(), options.AtlasDir(), options.Lang()};
}

TEST(OptionScan, KeepsEveryValueWholeWhateverTheArguments) {
  const std::string huge(1 << 20, 'v');
  // With the push_back below this makes 100001 arguments, and the only one that matches is the
  // last, so the scan has to reach the end.
  Arguments many(100000, "/x=y");
  many.push_back("/Lang=ENG");
  struct Case {
    const char* what;
    Arguments arguments;
    Options expected;
  };
  // The first element is matched like the rest: a list holding just /AtlasDir=... gives its value,
  // so callers need no program path in front. Strings with a NUL carry their length, 10 for
  // "/Lang\0=ENG", because the constructor would otherwise stop at the NUL. That name is /Lang
  // plus one byte and does not match, while the NUL in the value of /Name is kept. An expected {}
  // means four empty strings.
  const Case cases[] = {
      {"none", {}, {}},
      {"empty arguments", {"", "", ""}, {}},
      {"=-only arguments", {"=", "==", "=ENG", "/=x"}, {}},
      {"a value of a megabyte", {"/AtlasDir=" + huge}, {"", "", huge, ""}},
      {"a name of a megabyte", {"/" + huge + "=1", "/Lang=ENG"}, {"", "", "", "ENG"}},
      {"100000 arguments before the option", many, {"", "", "", "ENG"}},
      {"a name one character short", {"/Lan=ENG", "/Nam", "/MapX"}, {}},
      {"a name one character long", {"/Langs=ENG", "/Namee=N"}, {}},
      {"NUL bytes in name and value",
       {std::string("/Lang\0=ENG", 10), std::string("/Name=a\0b", 9)},
       {std::string("a\0b", 3), "", "", ""}},
      {"bytes that are no UTF-8",
       {"/Name=\xFF\xFE\x80",
        "/\xC0\xAF"
        "Lang=ENG"},
       {"\xFF\xFE\x80", "", "", ""}},
      {"letters outside ASCII do not fold", {"/LANG=eng", "/N\xC3\x80ME=x"}, {"", "", "", "eng"}},
      {"Cyrillic, CJK and emoji values",
       {"/AtlasDir=D:\\Атлас 地图 🗺", "/Name=🗺"},
       {"🗺", "", "D:\\Атлас 地图 🗺", ""}},
  };
  // Options has no printer, so the comparison is made inside EXPECT_TRUE; a mismatch prints the
  // label of the row and not a value of a megabyte.
  for (const Case& c : cases) EXPECT_TRUE(Scanned(c.arguments) == c.expected) << c.what;
}

// Each accessor asserts that the options were read from a command line and
// reports the line that the launcher's error reports give for it.
TEST(LaunchOptionsAccessors, FailAnAssertionWhenNoCommandLineWasRead) {
  // Default construction reads nothing, which differs from reading an empty command line: only
  // here do the accessors throw.
  const LaunchOptions unread;
  struct Accessor {
    const char* name;
    // A pointer to a const member function lets one loop call the four accessors; they must keep
    // this exact signature for the table to compile.
    const std::string& (LaunchOptions::*get)() const;
    int line;
  };
  // The numbers are compared exactly with those the accessors report, so a change on one side
  // needs the same change on the other.
  const Accessor accessors[] = {{"Lang", &LaunchOptions::Lang, 57},
                                {"MapX", &LaunchOptions::MapX, 63},
                                {"Name", &LaunchOptions::Name, 69},
                                {"AtlasDir", &LaunchOptions::AtlasDir, 75}};
  for (const Accessor& accessor : accessors) {
    // Only AssertionFailed is caught. An exception of another type leaves the loop and fails the
    // test, with the remaining accessors not called.
    try {
      (unread.*accessor.get)();
      // Reached only when the accessor returned normally. ADD_FAILURE does not end the test, so
      // the next accessor is still tried.
      ADD_FAILURE() << "no assertion for " << accessor.name;
    } catch (const AssertionFailed& error) {
      EXPECT_EQ(error.Message(), "Assertion failure") << accessor.name;
      EXPECT_EQ(error.UnitName(), "uParams") << accessor.name;
      EXPECT_EQ(error.LineNumber(), accessor.line) << accessor.name;
    }
  }
}

}  // namespace

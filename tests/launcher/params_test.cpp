/*
 * Checks how a wide command line is taken apart into the four launcher options and what the
 * accessors do when no line was read. Both tables feed one parameterised test, which parses the
 * line and compares all four values, so a case also proves that the options it does not set stay
 * empty. The first table holds ordinary lines, the second very long and malformed ones. The last
 * test needs no command line: it calls the accessors of a default-constructed object and expects
 * an exception from each.
 */
#include "LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

// The expected values are UTF-8 and come in the order name, mapX, atlasDir, lang, which is not the
// order of the options in most lines. An empty string stands for an absent option as well as an
// empty one.
struct ParamsCase {
  const char* what;
  std::wstring commandLine;
  std::string name, mapX, atlasDir, lang;
};

// Lets GoogleTest print the description of a failing case.
void PrintTo(const ParamsCase& c, std::ostream* out) { *out << c.what; }

class CommandLine : public testing::TestWithParam<ParamsCase> {};

TEST_P(CommandLine, GivesTheFirstMatchingValueOfEachOption) {
  const ParamsCase& c = GetParam();
  const LaunchOptions options = LaunchOptions::FromCommandLine(c.commandLine.c_str());
  EXPECT_EQ(options.Name(), c.name);
  EXPECT_EQ(options.MapX(), c.mapX);
  EXPECT_EQ(options.AtlasDir(), c.atlasDir);
  EXPECT_EQ(options.Lang(), c.lang);
}

// The first argument is the program and is never read as an option. An option is a slash, its name
// in any case and "=" right behind it; the value is all that follows the first "=", so
// "/Name=a=b=" gives "a=b=". The first occurrence decides even when it is empty: "/Lang=
// /Lang=ENG" gives an empty language. A blank before the slash inside quotes makes the argument
// something else.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    testing::Values(ParamsCase{"no arguments", L"NIVRAAtlas.exe", "", "", "", ""},
                    ParamsCase{"all four", L"NIVRAAtlas.exe /Name=Atlas /MapX=4.0 /AtlasDir=D:\\ATLAS /Lang=ENG",
                               "Atlas", "4.0", "D:\\ATLAS", "ENG"},
                    ParamsCase{"names in any case, values unchanged",
                               L"x.exe /lang=eng /NAME=Atlas /mapx=4.0 /atlasDIR=d:\\a", "Atlas", "4.0", "d:\\a",
                               "eng"},
                    ParamsCase{"program path with an option-like name", L"\"C:\\/Lang=ENG\\x.exe\"", "", "", "", ""},
                    ParamsCase{"bare names", L"x.exe /Lang /Name /MapX /AtlasDir", "", "", "", ""},
                    ParamsCase{"empty values", L"x.exe /Lang= /Name= /MapX= /AtlasDir=", "", "", "", ""},
                    ParamsCase{"blank before =, unquoted", L"x.exe /Lang =ENG", "", "", "", ""},
                    ParamsCase{"blank before =, quoted", L"x.exe \"/Lang =ENG\"", "", "", "", ""},
                    ParamsCase{"value with =", L"x.exe /Name=a=b= /MapX==", "a=b=", "=", "", ""},
                    ParamsCase{"first occurrence wins", L"x.exe /Lang=ENG /lang=UKR /Lang=", "", "", "", "ENG"},
                    ParamsCase{"first occurrence wins even when empty", L"x.exe /Lang= /Lang=ENG", "", "", "", ""},
                    ParamsCase{"quoted value with blanks", L"x.exe /AtlasDir=\"C:\\My  Atlas\\Data\"", "", "",
                               "C:\\My  Atlas\\Data", ""},
                    ParamsCase{"whole argument quoted", L"x.exe \"/AtlasDir=C:\\Program Files\\Atlas\"", "", "",
                               "C:\\Program Files\\Atlas", ""},
                    ParamsCase{"tabs separate", L"x.exe\t/Lang=ENG\t/Name=N", "N", "", "", "ENG"},
                    ParamsCase{"blanks kept inside a value", L"x.exe \" /Lang=ENG\" \"/MapX= 4 \"", "", " 4 ", "", ""},
                    ParamsCase{"Cyrillic directory", L"x.exe \"/AtlasDir=D:\\Атлас України\\дані\" /Name=Атлас",
                               "Атлас", "", "D:\\Атлас України\\дані", ""},
                    ParamsCase{"other arguments ignored",
                               L"x.exe /Foo=1 -Lang=ENG Lang=ENG //Lang=ENG /Language=ENG /Lang=UKR", "", "", "",
                               "UKR"}));

// Command lines no user types: the scan takes them apart as the platform
// does, and keeps every value whole, however long or strange.
std::wstring ManyArguments(const std::wstring& argument, int count) {
  // Each copy brings its own leading blank, so the result can follow the program's name directly:
  // two copies of "/x=y" give " /x=y /x=y".
  std::wstring line;
  for (int i = 0; i < count; ++i) line += L" " + argument;
  return line;
}

// The same text in both encodings. The letter takes one byte in UTF-8, so both have 100000
// elements, and a value cut short anywhere fails the comparison.
const std::wstring LongValue(100000, L'a');
const std::string LongValueUtf8(100000, 'a');

// A quote only switches quoting on or off and is dropped; a backslash never escapes it. So
// /Name=a\"b\" gives a\b\, and in "D:\Atlas Data\" the last quote still closes, which leaves
// /Lang=ENG an argument of its own. Without a closing quote the rest of the line, /Lang=ENG
// included, belongs to the directory. Control characters separate like blanks: the bytes 01 and 1B
// split the last line into three options.
INSTANTIATE_TEST_SUITE_P(
    BadInput, CommandLine,
    testing::Values(ParamsCase{"empty command line", L"", "", "", "", ""},
                    ParamsCase{"blanks only", L"   \t ", "", "", "", ""},
                    ParamsCase{"a value of 100000 characters", (L"x.exe /AtlasDir=" + LongValue + L" /Lang=ENG"), "",
                               "", LongValueUtf8, "ENG"},
                    ParamsCase{"an option name of 100000 characters", (L"x.exe /" + LongValue + L"=1 /Lang=ENG"), "",
                               "", "", "ENG"},
                    ParamsCase{"5000 arguments before the option",
                               (L"x.exe" + ManyArguments(L"/x=y", 5000) + L" /Name=N"), "N", "", "", ""},
                    ParamsCase{"5000 empty values of the option",
                               (L"x.exe" + ManyArguments(L"/Name=", 5000) + L" /Name=N"), "", "", "", ""},
                    ParamsCase{"empty and =-only arguments", L"x.exe \"\" = == \"=\" /= \"\" /Lang=ENG", "", "", "",
                               "ENG"},
                    ParamsCase{"an option named by a quote", L"x.exe \"/Lang\"=ENG", "", "", "", "ENG"},
                    ParamsCase{"a backslash before a quote is an ordinary character", L"x.exe /Name=a\\\"b\\\"",
                               "a\\b\\", "", "", ""},
                    ParamsCase{"quoted pieces join", L"x.exe /Name=\"a\"b\"c\"", "abc", "", "", ""},
                    ParamsCase{"unterminated quote runs to the end", L"x.exe \"/AtlasDir=C:\\My Atlas /Lang=ENG", "",
                               "", "C:\\My Atlas /Lang=ENG", ""},
                    ParamsCase{"doubled backslash before the closing quote",
                               L"x.exe \"/AtlasDir=C:\\Atlas\\\\\" /Lang=ENG", "", "", "C:\\Atlas\\\\", "ENG"},
                    ParamsCase{"a quoted value ending in a backslash, then more options",
                               L"x.exe /AtlasDir=\"D:\\Atlas Data\\\" /Lang=ENG", "", "", "D:\\Atlas Data\\", "ENG"},
                    ParamsCase{"CJK and emoji", L"x.exe \"/AtlasDir=D:\\地图 \U0001F5FA\" /Name=\U0001F5FA",
                               "\U0001F5FA", "", "D:\\地图 \U0001F5FA", ""},
                    ParamsCase{"an unpaired surrogate becomes U+FFFD", L"x.exe /Name=a\xD800z", "a\uFFFDz", "", "", ""},
                    ParamsCase{"control characters separate arguments", L"x.exe /Name=a\x01/Lang=ENG\x1B/MapX=4", "a",
                               "4", "", "ENG"}));

// Each accessor asserts that the options were read from a command line and
// reports the line that the launcher's error reports give for it.
TEST(LaunchOptionsAccessors, FailAnAssertionWhenNoCommandLineWasRead) {
  // Default-constructed, so FromCommandLine never ran for it.
  const LaunchOptions unread;
  // Holds a pointer to each accessor, so that one loop can call all four on the same object.
  struct Accessor {
    const char* name;
    const std::string& (LaunchOptions::*get)() const;
    int line;
  };
  // The numbers are the ones the assertions must report, not positions in this test. They differ
  // per accessor, so a report shows which option was asked for too early.
  const Accessor accessors[] = {{"Lang", &LaunchOptions::Lang, 57},
                                {"MapX", &LaunchOptions::MapX, 63},
                                {"Name", &LaunchOptions::Name, 69},
                                {"AtlasDir", &LaunchOptions::AtlasDir, 75}};
  // A failure does not end the loop, so one accessor that misbehaves does not hide the others.
  for (const Accessor& accessor : accessors) {
    try {
      (unread.*accessor.get)();
      // Reached only if the accessor returned instead of throwing.
      ADD_FAILURE() << "no assertion for " << accessor.name;
    } catch (const AssertionFailed& error) {
      // The message and the unit name are the same for all four; only the line number tells them
      // apart.
      EXPECT_EQ(error.Message(), "Assertion failure") << accessor.name;
      EXPECT_EQ(error.UnitName(), "uParams") << accessor.name;
      EXPECT_EQ(error.LineNumber(), accessor.line) << accessor.name;
    }
  }
}

}  // namespace

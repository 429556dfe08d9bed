// Input no user gives, for the launcher units that need no platform: under
// AddressSanitizer and UndefinedBehaviorSanitizer a read past a string or an
// index out of its table fails the run.
#include "CommandLine.h"
#include "LaunchOptions.h"
#include "Localization.h"
#include "PathEdits.h"
#include "TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct Options {
  std::string name, mapX, atlasDir, lang;
  // Being defaulted, it takes in a field added later without a change here.
  bool operator==(const Options&) const = default;
};

// FromArguments marks the options as read even for an empty list, so the accessors return empty
// strings for it. The result owns its strings and outlives the local options object.
Options Scanned(const Arguments& arguments) {
  const LaunchOptions options = LaunchOptions::FromArguments(arguments);
  return {options.Name(), options.MapX(), options.AtlasDir(), options.Lang()};
}

// Blanks and control characters separate, double quotes enclose blanks and
// go, and nothing else is special: what a user writes in a shortcut.
TEST(CommandLineSplit, FollowsQuotesAndBlanksOnly) {
  struct Case {
    const char* what;
    std::string line;
    Arguments expected;
  };
  // An argument exists once a character or a quote has begun it: "" gives an empty argument, while
  // a run of tabs gives none. Quotes may open and close inside a word, so /Atlas"Dir=D:\A B"\C is
  // one argument, /AtlasDir=D:\A B\C after the quotes are dropped. At the end of the line an open
  // quote closes by itself and keeps the two trailing blanks of its row.
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks and control characters only", " \t\r\n\x01\x1F ", {}},
      {"program path only", "x.exe", {"x.exe"}},
      {"quoted program path with blanks",
       "\"C:\\Program Files\\x.exe\" /Lang=ENG",
       {"C:\\Program Files\\x.exe", "/Lang=ENG"}},
      {"quoted value ending in a backslash, then more options",
       "x /AtlasDir=\"D:\\Atlas Data\\\" /Lang=ENG",
       {"x", "/AtlasDir=D:\\Atlas Data\\", "/Lang=ENG"}},
      {"a quote in the middle of an argument", "x /Atlas\"Dir=D:\\A B\"\\C", {"x", "/AtlasDir=D:\\A B\\C"}},
      {"a whole argument quoted", "x \"/AtlasDir=D:\\A B\" /Name=N", {"x", "/AtlasDir=D:\\A B", "/Name=N"}},
      {"tabs separate", "x\t/Lang=ENG\t\t/Name=N\t", {"x", "/Lang=ENG", "/Name=N"}},
      {"control characters separate", "x\x01/Lang=ENG\x1F/Name=N\x7F", {"x", "/Lang=ENG", "/Name=N\x7F"}},
      {"a tab inside quotes stays", "x \"/Name=a\tb\"", {"x", "/Name=a\tb"}},
      {"empty quotes are an empty argument", "x \"\" /Name=\"\"", {"x", "", "/Name="}},
      {"quoted pieces join", "x /Name=\"a\"b\"c\"", {"x", "/Name=abc"}},
      {"backslashes are ordinary", "x /Name=a\\\\\"b c\\\"\\", {"x", "/Name=a\\\\b c\\\\"}},
      {"an unclosed quote runs to the end",
       "x \"/AtlasDir=D:\\A B /Lang=ENG  ",
       {"x", "/AtlasDir=D:\\A B /Lang=ENG  "}},
      {"an unclosed quote at the very end", "x /Name=N\"", {"x", "/Name=N"}},
      {"UTF-8 letters are no separators",
       "x /AtlasDir=\"D:\\Атлас дані\" /Name=🗺",
       {"x", "/AtlasDir=D:\\Атлас дані", "/Name=🗺"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.what;
}

TEST(OptionScan, KeepsEveryValueWholeWhateverTheArguments) {
  // 1 << 20 is 1048576 characters; the string serves once as a value and once as an option name.
  const std::string huge(1 << 20, 'v');
  // The option looked for is appended as the last element, so a limit on the number of arguments
  // would show as an empty language.
  Arguments many(100000, "/x=y");
  many.push_back("/Lang=ENG");
  struct Case {
    const char* what;
    Arguments arguments;
    Options expected;
  };
  // Names must match in full: /Lan=ENG is too short, /Langs=ENG too long, and /Nam has no equals
  // sign. Letter case is ignored for ASCII only, so /LANG=eng matches while the two bytes C3 80 in
  // the place of an A do not. Values are passed on as bytes without a check of their encoding, so
  // FF FE 80 comes back unchanged.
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
  // A failure shows only the label, as the compared values can be a megabyte long.
  for (const Case& c : cases) EXPECT_TRUE(Scanned(c.arguments) == c.expected) << c.what;
}

TEST(LocalTexts, EveryIdInBothLanguagesIsSafe) {
  for (const Language language : {Language::Ukrainian, Language::English}) {
    // The counter is an int because a variable of one unsigned byte would wrap from 255 to 0 and
    // never end this loop.
    for (int id = 0; id <= 255; ++id) {
      const std::string text = LocalText(language, static_cast<TextId>(id));
      // One direction only: from TextCount on the text must be empty, while below it whatever
      // comes back passes. The lookup itself is the test there, as the sanitizers watch the index.
      EXPECT_TRUE(id < TextCount || text.empty()) << id;
    }
  }
}

TEST(LocalTexts, OddLanguageCodesLeaveTheLanguage) {
  // None of these equals a known code: they are empty, too long, or hold a byte above 0x7F. Such a
  // byte is negative where char is signed, and std::toupper has undefined behaviour for negative
  // values other than EOF, so upper-casing needs a cast to unsigned char first.
  for (const std::string& code : {std::string(), std::string("ENG\0", 4), std::string(1 << 20, 'E'),
                                  std::string("\xC5NG"), std::string("EN\xC7"), std::string("ENG\n")}) {
    // Passing the current language as the second argument makes it the answer for an unknown code;
    // checking both languages rules out a fixed default.
    EXPECT_EQ(LanguageFromCode(code, Language::English), Language::English);
    EXPECT_EQ(LanguageFromCode(code, Language::Ukrainian), Language::Ukrainian);
  }
}

TEST(PathEdits, StayInsideTheirText) {
  const std::string huge(1 << 20, '\\');
  struct Case {
    std::string path, added, removed, directory;
  };
  // The empty path is the edge for code that looks at the last character: there is none, so adding
  // gives one backslash and the other two edits give an empty string. In the row of backslashes
  // adding changes nothing, removing takes one of the 1048576, and the directory is the whole
  // text.
  const Case cases[] = {
      {"", "\\", "", ""},
      {"\\", "\\", "", "\\"},
      {":", ":\\", ":", ":"},
      {"C:", "C:\\", "C:", "C:"},
      {"a", "a\\", "a", ""},
      {huge, huge, huge.substr(1), huge},
      {"D:\\Атлас\\地图 🗺", "D:\\Атлас\\地图 🗺\\", "D:\\Атлас\\地图 🗺", "D:\\Атлас\\"},
      {std::string("a\0\\", 3), std::string("a\0\\", 3), std::string("a\0", 2), std::string("a\0\\", 3)},
  };
  // The three edits start from the same unchanged path, so no result depends on an earlier one.
  for (const Case& c : cases) {
    EXPECT_EQ(AddTrailingBackslash(c.path), c.added) << c.path.size();
    EXPECT_EQ(RemoveTrailingBackslash(c.path), c.removed) << c.path.size();
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path.size();
  }
}

TEST(FormatText, NeverReadsPastItsFormat) {
  const std::wstring huge(1 << 20, L'%');
  struct Case {
    std::wstring format;
    std::vector<std::wstring> args;
    std::wstring expected;
  };
  // A percent sign needs a look at the next character, and in the first row there is none, so it
  // stays as it is. Pairs are taken from the left: %%% is one pair and a lone sign and gives %%,
  // and %%%s is a pair and a placeholder and gives %x. The 1 << 20 signs make 1 << 19 pairs, hence
  // that many signs in the result. A NUL after the sign is an ordinary character and both stay.
  const Case cases[] = {
      {L"%", {L"x"}, L"%"},
      {L"%%%", {L"x"}, L"%%"},
      {L"%%%s", {L"x"}, L"%x"},
      {L"%s%", {}, L"%"},
      {huge, {}, std::wstring(1 << 19, L'%')},
      {std::wstring(L"%\0s", 3), {L"x"}, std::wstring(L"%\0s", 3)},
  };
  // Prints the length of the format, since one format is a million characters long.
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format.size();
}

}  // namespace

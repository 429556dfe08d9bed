/*
 * Runs the text and path helpers over small tables of inputs and expected results: trailing
 * backslashes, file lookup, conversion between Windows-1251, UTF-8 and UTF-16, and the filling of
 * %s in a format. The tests share no state and can run in any order. Only the file lookup touches
 * the disk, in a directory named after the process id.
 */
#include "FileSystemPaths.h"
#include "PathEdits.h"
#include "TextConversion.h"
#include "TextFormat.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(TrailingBackslash, IsAddedOnceAndRemovedOnce) {
  // An empty path also gets a backslash, while one that already ends in a backslash stays as it
  // is.
  const std::pair<std::string, std::string> added[] = {
      {"", "\\"}, {"C:\\Atlas", "C:\\Atlas\\"}, {"C:\\Atlas\\", "C:\\Atlas\\"}, {"C:", "C:\\"}, {"\\", "\\"}};
  for (const auto& [path, expected] : added) EXPECT_EQ(AddTrailingBackslash(path), expected) << path;
  // One backslash goes at most: a path ending in two keeps one, and a lone backslash becomes
  // empty.
  const std::pair<std::string, std::string> removed[] = {
      {"", ""}, {"\\", ""}, {"C:\\Atlas\\", "C:\\Atlas"}, {"C:\\Atlas", "C:\\Atlas"}, {"C:\\Atlas\\\\", "C:\\Atlas\\"}};
  for (const auto& [path, expected] : removed) EXPECT_EQ(RemoveTrailingBackslash(path), expected) << path;
}

TEST(FileExists, FindsFilesButNotDirectoriesAlsoOnCyrillicPaths) {
  const fs::path root = fs::temp_directory_path() / (L"nivra-helpers-" + std::to_wstring(GetCurrentProcessId()));
  const fs::path cyrillic = root / L"Атлас";
  fs::create_directories(cyrillic / L"каталог");
  std::ofstream(cyrillic / L"файл.txt") << "x";
  const std::string base = Utf8FromWide(cyrillic.wstring()) + "\\";

  EXPECT_TRUE(FileExists(base + "файл.txt"));
  EXPECT_FALSE(FileExists(base + "каталог"));
  EXPECT_FALSE(FileExists(base + "немає.txt"));
  EXPECT_FALSE(FileExists(""));
  fs::remove_all(root);
}

TEST(TextConversion, MapsWindows1251AndUtf8ToTheSameCharacters) {
  EXPECT_EQ(WideFromCp1251("\xC0\xDF\xE0\xFF"), L"АЯая");
  // These letters do not follow the offset of the main alphabet. 0xC0 plus 0x350 gives А (U+0410),
  // but 0xB2 plus 0x350 would give U+0402 and not І (U+0406), so they need a table.
  EXPECT_EQ(WideFromCp1251("\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4"), L"ІіЇїЄєҐґ");
  EXPECT_EQ(WideFromUtf8("ІіЇїЄєҐґ Атлас"), L"ІіЇїЄєҐґ Атлас");
  EXPECT_EQ(Utf8FromWide(L"D:\\Атлас України"), "D:\\Атлас України");
  EXPECT_EQ(WideFromCp1251(""), L"");
  EXPECT_EQ(WideFromUtf8(""), L"");
}

TEST(TextConversion, StrictConversionRefusesUnpairedSurrogates) {
  EXPECT_EQ(StrictUtf8FromWide(L"5.0 \xD83D\xDDFA"), "5.0 \xF0\x9F\x97\xBA");
  EXPECT_EQ(StrictUtf8FromWide(L""), "");
  // The explicit length keeps the null in the middle, which has to survive the conversion.
  EXPECT_EQ(StrictUtf8FromWide(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
  // A high surrogate alone, one at the end of text, a low one in front, and a pair in reversed
  // order. The third literal is split because the 5 would otherwise count as a further hex digit
  // of the escape.
  for (const std::wstring invalid : {L"\xD800", L"5.0\xD83D",
                                     L"\xDC00"
                                     L"5.0",
                                     L"\xDDFA\xD83D"})
    EXPECT_EQ(StrictUtf8FromWide(invalid), std::nullopt);
  // The lenient conversion puts U+FFFD where the strict one gives no result.
  EXPECT_EQ(Utf8FromWide(L"\xD800"), "\xEF\xBF\xBD");
}

TEST(FormatText, SubstitutesTextArgumentsSafely) {
  struct Case {
    std::wstring format;
    std::vector<std::wstring> args;
    std::wstring expected;
  };
  const std::wstring longArgument(10000, L'9');
  // Arguments fill %s from left to right; a missing one leaves nothing and a surplus one is
  // ignored. Inserted text is not scanned again, so "%s%n%d" stays as given. "%%" gives one
  // percent sign, and other sequences stay unchanged.
  const Case cases[] = {
      {L"MapX %s або вище.", {L"4.0"}, L"MapX 4.0 або вище."},
      {L"%s", {L"Атлас"}, L"Атлас"},
      {L"a %s b %s c", {L"1", L"2"}, L"a 1 b 2 c"},
      {L"missing %s and %s", {L"1"}, L"missing 1 and "},
      {L"no argument %s", {}, L"no argument "},
      {L"surplus", {L"1"}, L"surplus"},
      {L"argument not re-read %s", {L"%s%n%d"}, L"argument not re-read %s%n%d"},
      {L"100%% %s", {L"x"}, L"100% x"},
      {L"%d %n %x %", {L"x"}, L"%d %n %x %"},
      {L"long %s!", {longArgument}, L"long " + longArgument + L"!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatText(c.format, c.args), c.expected) << std::string(c.format.begin(), c.format.end());
}

}  // namespace

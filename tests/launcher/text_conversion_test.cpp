/*
 * Checks the conversions between Windows-1251, UTF-8 and wide strings against fixed pairs,
 * including empty input and broken surrogates.
 */
#include "TextConversion.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversion, MapsWindows1251AndUtf8ToTheSameCharacters) {
  EXPECT_EQ(WideFromCp1251("\xC0\xDF\xE0\xFF"), L"АЯая");
  EXPECT_EQ(WideFromCp1251("\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4"), L"ІіЇїЄєҐґ");
  EXPECT_EQ(WideFromUtf8("ІіЇїЄєҐґ Атлас"), L"ІіЇїЄєҐґ Атлас");
  EXPECT_EQ(Utf8FromWide(L"D:\\Атлас України"), "D:\\Атлас України");
  EXPECT_EQ(WideFromCp1251(""), L"");
  EXPECT_EQ(WideFromUtf8(""), L"");
}

TEST(TextConversion, StrictConversionRefusesUnpairedSurrogates) {
  EXPECT_EQ(StrictUtf8FromWide(L"5.0 \xD83D\xDDFA"), "5.0 \xF0\x9F\x97\xBA");
  EXPECT_EQ(StrictUtf8FromWide(L""), "");
  // The explicit length keeps the null inside the string.
  EXPECT_EQ(StrictUtf8FromWide(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
  // A lone high surrogate, one at the end, a low one first, and a pair in reverse order.
  for (const std::wstring invalid : {L"\xD800", L"5.0\xD83D",
                                     L"\xDC00"
                                     L"5.0",
                                     L"\xDDFA\xD83D"})
    EXPECT_EQ(StrictUtf8FromWide(invalid), std::nullopt);
  // The lenient conversion substitutes U+FFFD.
  EXPECT_EQ(Utf8FromWide(L"\xD800"), "\xEF\xBF\xBD");
}

}  // namespace

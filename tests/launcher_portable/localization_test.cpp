// The launcher's text table: its bytes, its duplicates and placeholders,
// and the choice of language, also on codes no user gives.
#include "portable/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Takes a plain number, so tests can also ask for ids that have no text. The language comes from
// the one-argument form of LanguageFromCode, so callers pass exact codes here.
std::string TextIn(const char* language, int id) {
  return LocalText(LanguageFromCode(language), static_cast<TextId>(id));
}

TEST(LocalTexts, AreWindows1251Bytes) {
  // Five letters are five bytes in Windows-1251; the same word in UTF-8 would take ten. The bytes
  // are written as escapes so that the encoding of this source does not matter.
  EXPECT_EQ(TextIn("UKR", 0), "\xC0\xF2\xEB\xE0\xF1");            // Атлас
  EXPECT_EQ(TextIn("UKR", 1).substr(0, 2), "\xB2\xED");           // Ін...
  EXPECT_EQ(TextIn("UKR", 8), "\xB2\xEC'\xFF \xF8\xE0\xF0\xF3");  // Ім'я шару
  // These two letters look like Latin OK, which would be the bytes 4F 4B; retyping the text on a
  // Latin keyboard would fail here.
  EXPECT_EQ(TextIn("ENG", 49), "\xCE\xCA");                       // Cyrillic ОК in both languages
}

TEST(LocalTexts, KeepTheirDuplicates) {
  // Pairs of ids whose Ukrainian texts must be equal byte for byte. Changing one text of a pair
  // means changing its partner too.
  const std::pair<int, int> ukrainian[] = {{43, 44}, {8, 12},  {9, 14},  {10, 25}, {22, 27},
                                           {23, 31}, {24, 32}, {28, 55}, {36, 50}};
  for (const auto& [a, b] : ukrainian) EXPECT_EQ(TextIn("UKR", a), TextIn("UKR", b)) << a << " and " << b;
  EXPECT_EQ(TextIn("ENG", 25), "#Find");
  EXPECT_EQ(TextIn("ENG", 15), "#Find");
  EXPECT_EQ(TextIn("ENG", 53), "inch");
  EXPECT_EQ(TextIn("UKR", 53), "inch");
}

TEST(LocalTexts, HaveATextForEveryIdInBothLanguagesAndNoneBeyond) {
  // The equality works in both directions: each id below TextCount must have a text, and each from
  // TextCount up to 255 must give an empty string.
  for (const char* language : {"UKR", "ENG"})
    for (int id = 0; id <= 255; ++id)
      EXPECT_EQ(TextIn(language, id).empty(), id >= TextCount) << language << " id " << id;
}

TEST(LocalTexts, FormatTextsHoldOnePlaceholder) {
  for (const char* language : {"UKR", "ENG"})
    for (int id : {40, 45, 46}) {
      const std::string text = TextIn(language, id);
      // If the placeholder is missing, first is npos and first + 1 wraps to 0, so the next search
      // covers the whole text and stays well defined.
      const size_t first = text.find("%s");
      EXPECT_NE(first, std::string::npos) << language << " id " << int(id);
      // Searches for a bare percent sign, so a second %s, another format letter or a doubled
      // percent after the placeholder fails as well.
      EXPECT_EQ(text.find('%', first + 1), std::string::npos) << language << " id " << int(id);
    }
}

TEST(LanguageFromCode, SwitchesOnlyOnExactCodesInAnyCase) {
  // The texts of id 0 stand for the two languages, which works only while they differ.
  const std::string ukrainian = TextIn("UKR", 0);
  const std::string english = TextIn("ENG", 0);
  struct Switch {
    const char* from;
    const char* code;
    bool english;
  };
  const Switch switches[] = {
      {"UKR", "eng", true},       {"UKR", "Eng", true},         {"UKR", "ENG", true},
      {"ENG", "ukr", false},      {"ENG", "UkR", false},        {"UKR", "EN", false},
      {"UKR", "ENGL", false},     {"UKR", " ENG", false},       {"UKR", "ENG ", false},
      {"ENG", "", true},          {"ENG", "EN", true},          {"ENG", "UK R", true},
      {"ENG", "UKRAINIAN", true}, {"UKR", "\xD0\x95NG", false},  // Cyrillic Е in UTF-8 is not upper-cased to E
  };
  for (const Switch& s : switches) {
    // The inner call sets the language in force and the outer one applies the code to it. From
    // UKR, "EN" leaves Ukrainian; from ENG the same code leaves English.
    const Language language = LanguageFromCode(s.code, LanguageFromCode(s.from));
    EXPECT_EQ(LocalText(language, TextId{0}), s.english ? english : ukrainian)
        << s.from << " then \"" << s.code << "\"";
  }
}

TEST(LocalTexts, OddLanguageCodesLeaveTheLanguage) {
  // The second code is ENG with a NUL as its fourth byte, given with its length so that the NUL
  // counts; a comparison that stops at the NUL would take it for ENG.
  for (const std::string& code : {std::string(), std::string("ENG\0", 4), std::string(1 << 20, 'E'),
                                  std::string("\xC5NG"), std::string("EN\xC7"), std::string("ENG\n")}) {
    // Each code is tried from both languages, since a function that always returned one of them
    // would pass one of these two checks.
    EXPECT_EQ(LanguageFromCode(code, Language::English), Language::English);
    EXPECT_EQ(LanguageFromCode(code, Language::Ukrainian), Language::Ukrainian);
  }
}

}  // namespace

/*
 * Checks the launcher's table of Ukrainian and English texts and the choice of language by code.
 * Each lookup goes from a code through LanguageFromCode to LocalText and gives Windows-1251 bytes,
 * which are compared with byte literals or with wide texts converted by the platform. Further
 * tests cover equal entries, the range of ids and the placeholders. The tests hold no shared
 * state.
 */
#include "Localization.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The Windows-1251 bytes of a wide text, by the platform's own table.
std::string Cp1251(const std::wstring& text) {
  // The length is passed explicitly, so no terminating null gets into the result. The conversion
  // runs twice: once for the size, once for the bytes.
  const int size = static_cast<int>(text.size());
  std::string bytes(static_cast<size_t>(WideCharToMultiByte(1251, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                    '\0');
  BOOL lossy = FALSE;
  WideCharToMultiByte(1251, 0, text.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, &lossy);
  EXPECT_FALSE(lossy) << "not representable in Windows-1251";
  return bytes;
}

// Accepts any number, which lets the tests ask for ids past the end of the table.
std::string TextIn(const char* language, int id) {
  return LocalText(LanguageFromCode(language), static_cast<TextId>(id));
}

// Byte literals make this test independent of the conversion helper above and of the encoding of
// the source file.
TEST(LocalTexts, AreWindows1251Bytes) {
  EXPECT_EQ(TextIn("UKR", 0), "\xC0\xF2\xEB\xE0\xF1");            // Атлас
  EXPECT_EQ(TextIn("UKR", 1).substr(0, 2), "\xB2\xED");           // Ін...
  EXPECT_EQ(TextIn("UKR", 8), "\xB2\xEC'\xFF \xF8\xE0\xF0\xF3");  // Ім'я шару
  // The bytes CE CA are Cyrillic letters. Latin "OK" would be 4F 4B and fail, though it looks the
  // same on screen.
  EXPECT_EQ(TextIn("ENG", 49), "\xCE\xCA");                       // Cyrillic ОК in both languages
}

TEST(LocalTexts, ReadByTheLauncherHaveTheirWording) {
  struct Text {
    int id;
    std::wstring ukrainian, english;
  };
  const Text texts[] = {
      {34, L"Пошук директорії", L"Directory search"},
      {35, L"Введіть директорію даних Атласу", L"Enter the Atlas data directory"},
      {36, L"Відмінити", L"Cancel"},
      {38, L"Список файлів Атласу", L"Atlas file list"},
      {39, L"Не можу знайти директорію даних Атласу", L"Cannot find the Atlas data directory"},
      {43, L"Програма встановлена некоректно. Продовження неможливе",
       L"The program is installed incorrectly. Continuing is not possible"},
      {44, L"Програма встановлена некоректно. Продовження неможливе",
       L"The program is installed incorrectly. Continuing is not possible"},
      {45, L"Для запуску Атласа Вам необхідно мати встановленим Microsoft Internet Explorer %s або вище.",
       L"To run the Atlas you need Microsoft Internet Explorer %s or later installed."},
      {46, L"Для запуску Атласа Вам необхідно мати встановленим Mapinfo MapX %s або вище.",
       L"To run the Atlas you need Mapinfo MapX %s or later installed."},
  };
  for (const Text& text : texts) {
    EXPECT_EQ(TextIn("UKR", text.id), Cp1251(text.ukrainian)) << "id " << text.id;
    EXPECT_EQ(TextIn("ENG", text.id), Cp1251(text.english)) << "id " << text.id;
  }
}

TEST(LocalTexts, KeepTheirDuplicates) {
  // Each pair is two ids with the same Ukrainian text, so rewording one means rewording the other.
  // The pairs say nothing about English, where the entries are checked one by one below.
  const std::pair<int, int> ukrainian[] = {{43, 44}, {8, 12},  {9, 14},  {10, 25}, {22, 27},
                                           {23, 31}, {24, 32}, {28, 55}, {36, 50}};
  for (const auto& [a, b] : ukrainian) EXPECT_EQ(TextIn("UKR", a), TextIn("UKR", b)) << a << " and " << b;
  EXPECT_EQ(TextIn("ENG", 25), "#Find");
  EXPECT_EQ(TextIn("ENG", 15), "#Find");
  EXPECT_EQ(TextIn("ENG", 53), "inch");
  EXPECT_EQ(TextIn("UKR", 53), "inch");
}

// Ids run from 0 to TextCount - 1 and each has a text in both languages. TextCount itself is the
// first id outside and gives an empty string.
TEST(LocalTexts, HaveATextForEveryIdInBothLanguagesAndNoneBeyond) {
  for (const char* language : {"UKR", "ENG"}) {
    for (int id = 0; id < TextCount; ++id) EXPECT_FALSE(TextIn(language, id).empty()) << language << " id " << int(id);
    EXPECT_EQ(TextIn(language, TextCount), "");
    EXPECT_EQ(TextIn(language, 255), "");
  }
}

TEST(LocalTexts, FormatTextsHoldOnePlaceholder) {
  for (const char* language : {"UKR", "ENG"})
    for (int id : {40, 45, 46}) {
      // After the first "%s" no further percent sign may follow, since these texts are filled with
      // a single argument. If there is no "%s", npos + 1 wraps to 0 and the second search covers
      // the whole text.
      const std::string text = TextIn(language, id);
      const size_t first = text.find("%s");
      EXPECT_NE(first, std::string::npos) << language << " id " << int(id);
      EXPECT_EQ(text.find('%', first + 1), std::string::npos) << language << " id " << int(id);
    }
}

// A code counts only as a whole and regardless of case. With any other code the language passed as
// second argument is kept, so "ENGL" after "UKR" stays Ukrainian and an empty code after "ENG"
// stays English.
TEST(LanguageFromCode, SwitchesOnlyOnExactCodesInAnyCase) {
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
    // The inner call sets the starting language, and the outer one applies the code under test to
    // it.
    const Language language = LanguageFromCode(s.code, LanguageFromCode(s.from));
    // The language is recognised by its text 0, which works only while that text differs between
    // the two languages.
    EXPECT_EQ(LocalText(language, TextId{0}), s.english ? english : ukrainian)
        << s.from << " then \"" << s.code << "\"";
  }
}

}  // namespace

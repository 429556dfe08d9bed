// The wording of the texts the launcher shows, compared through the
// platform's own Windows-1251 table.
#include "portable/Localization.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The Windows-1251 bytes of a wide text, by the platform's own table.
std::string Cp1251(const std::wstring& text) {
  // With an explicit length the platform neither counts nor writes a terminating null, so the
  // result compares equal to a plain string of the same bytes.
  const int size = static_cast<int>(text.size());
  // The first call has no buffer and only returns the number of bytes needed; the second fills the
  // string made to that size.
  std::string bytes(static_cast<size_t>(WideCharToMultiByte(1251, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                    '\0');
  // Set by the platform when a character had to be replaced by the default one. Without this check
  // a mistyped expectation would show up merely as a differing text.
  BOOL lossy = FALSE;
  WideCharToMultiByte(1251, 0, text.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, &lossy);
  EXPECT_FALSE(lossy) << "not representable in Windows-1251";
  return bytes;
}

// Takes a plain number so that the table can list ids without their enumerators.
std::string TextIn(const char* language, int id) {
  return LocalText(LanguageFromCode(language), static_cast<TextId>(id));
}

TEST(LocalTexts, ReadByTheLauncherHaveTheirWording) {
  struct Text {
    int id;
    std::wstring ukrainian, english;
  };
  // Texts 45 and 46 are compared with their %s still in place, before a version is filled in. 43
  // and 44 are separate ids with equal wording, so changing one alone fails here.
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

}  // namespace

// Compiled with -fexec-charset=CP1251: the literals below are stored as
// Windows-1251 bytes while this file stays readable UTF-8.
#include "portable/Localization.h"

#include <array>

namespace {

// One flat array holds both languages: the Ukrainian block fills indexes 0 to 56 and the English
// block 57 to 113, in the order of the Language enumerators. LocalText finds an entry by position
// alone, so the id comments are only a reading aid. A new text needs an entry at the same place in
// both blocks and a larger TextCount. An entry left out would still compile: every later text
// would move down one index and the last element would be an empty string. A leading "#" and the
// "%s" placeholders are part of the stored text and are returned unchanged.
const std::array<std::string, 2 * TextCount> LocalTexts = {
    // Ukrainian, ids 0..56
    /* 0 */ "Атлас",
    /* 1 */ "Інформація",
    /* 2 */ "Показати весь",
    /* 3 */ "Помістити в центр",
    /* 4 */ "Підсвітити на карті",
    /* 5 */ "Поле",
    /* 6 */ "Значення",
    /* 7 */ "Атрибути шару",
    /* 8 */ "Ім'я шару",
    /* 9 */ "об'єктів знайдено",
    /* 10 */ "Пошук",
    /* 11 */ "Рядок пошуку",
    /* 12 */ "Ім'я шару",
    /* 13 */ "Ім'я поля",
    /* 14 */ "об'єктів знайдено",
    /* 15 */ "Шукати",
    /* 16 */ "Регістр",
    /* 17 */ "Інформація про об'єкт",
    /* 18 */ "Перемістити карту",
    /* 19 */ "Збільшити",
    /* 20 */ "Зменшити",
    /* 21 */ "Масштаб",
    /* 22 */ "Управління шарами",
    /* 23 */ "Легенда",
    /* 24 */ "Опис карти",
    /* 25 */ "Пошук",
    /* 26 */ "Карта цілком",
    /* 27 */ "Управління шарами",
    /* 28 */ "Ширина екрану",
    /* 29 */ "Експорт карти до Clipboard",
    /* 30 */ "Іде пошук",
    /* 31 */ "Легенда",
    /* 32 */ "Опис карти",
    /* 33 */ "Національний Marenta",
    /* 34 */ "Пошук директорії",
    /* 35 */ "Введіть директорію даних Атласу",
    /* 36 */ "Відмінити",
    /* 37 */ "Вкажіть директорію даних Атласу",
    /* 38 */ "Список файлів Атласу",
    /* 39 */ "Не можу знайти директорію даних Атласу",
    /* 40 */ "Національний %s Marenta",
    /* 41 */ "Версія 1.00",
    /* 42 */ "© НІВРА, 1999-2000. Усі права захищено.",
    /* 43 */ "Програма встановлена некоректно. Продовження неможливе",
    /* 44 */ "Програма встановлена некоректно. Продовження неможливе",
    /* 45 */ "Для запуску Атласа Вам необхідно мати встановленим Microsoft Internet Explorer %s або вище.",
    /* 46 */ "Для запуску Атласа Вам необхідно мати встановленим Mapinfo MapX %s або вище.",
    /* 47 */ "Видимість загальних шарів карти",
    /* 48 */ " млн",
    /* 49 */ "ОК",
    /* 50 */ "Відмінити",
    /* 51 */ "мм",
    /* 52 */ "см",
    /* 53 */ "inch",
    /* 54 */ "Синтаксична помилка",
    /* 55 */ "Ширина екрану",
    /* 56 */ "Типові розміри по діагоналі",

    // English, ids 0..56. Id 49 keeps the Cyrillic "ОК" of the Ukrainian
    // entry. Ids 21, 27 and 33..46 have English wording of our own so that
    // English users get readable warnings and dialog captions.
    /* 0 */ "#Atlas",
    /* 1 */ "#Identify Results",
    /* 2 */ "#Zoom To",
    /* 3 */ "#Pan To",
    /* 4 */ "#Highlight",
    /* 5 */ "#Field Name",
    /* 6 */ "#Field Value",
    /* 7 */ "#Attributes",
    /* 8 */ "#Layer Name",
    /* 9 */ "#Features Found",
    /* 10 */ "#Find",
    /* 11 */ "#Search String",
    /* 12 */ "#Select Layer",
    /* 13 */ "#Select Field",
    /* 14 */ "#Found Features",
    /* 15 */ "#Find",
    /* 16 */ "#Match Case",
    /* 17 */ "#Identify",
    /* 18 */ "#Pan",
    /* 19 */ "#Zoom In",
    /* 20 */ "#Zoom Out",
    /* 21 */ "#Scale",
    /* 22 */ "#Layers Dialog",
    /* 23 */ "#Show Legend",
    /* 24 */ "#Show Description",
    /* 25 */ "#Find",
    /* 26 */ "#Full Extent",
    /* 27 */ "#Layers Dialog",
    /* 28 */ "Width Monitor",
    /* 29 */ "Export to Clipboard",
    /* 30 */ "#Find in Progress",
    /* 31 */ "#Legend",
    /* 32 */ "#Description",
    /* 33 */ "National Marenta",
    /* 34 */ "Directory search",
    /* 35 */ "Enter the Atlas data directory",
    /* 36 */ "Cancel",
    /* 37 */ "Specify the Atlas data directory",
    /* 38 */ "Atlas file list",
    /* 39 */ "Cannot find the Atlas data directory",
    /* 40 */ "National %s Marenta",
    /* 41 */ "Version 1.00",
    /* 42 */ "© NIVRA, 1999-2000. All rights reserved.",
    /* 43 */ "The program is installed incorrectly. Continuing is not possible",
    /* 44 */ "The program is installed incorrectly. Continuing is not possible",
    /* 45 */ "To run the Atlas you need Microsoft Internet Explorer %s or later installed.",
    /* 46 */ "To run the Atlas you need Mapinfo MapX %s or later installed.",
    /* 47 */ "Common layers visibility",
    /* 48 */ " millions",
    /* 49 */ "ОК",
    /* 50 */ "Cancel",
    /* 51 */ "mm",
    /* 52 */ "cm",
    /* 53 */ "inch",
    /* 54 */ "Syntax Error",
    /* 55 */ "Width Monitor",
    /* 56 */ "Approximation Width",
};

// Changes only the bytes a to z, whatever the locale, so bytes of other alphabets pass through
// untouched. The parameter is taken by value, which lets the loop edit it without altering the
// caller's string.
std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

// The whole code must match after upper-casing: "Eng" becomes "ENG" and selects English, while
// "EN", "ENG " with a blank, or an empty code gives back `current`. An absent option can therefore
// be passed in without a check beforehand.
Language LanguageFromCode(const std::string& code, Language current) {
  const std::string upper = UpperCaseAscii(code);
  if (upper == "ENG") return Language::English;
  if (upper == "UKR") return Language::Ukrainian;
  return current;
}

// The index is the language's number times 57 plus the id. For English and id 36 that is 1 * 57 +
// 36 = 93, which holds "Cancel"; for Ukrainian it is 36. The caller gets its own copy of the
// string.
std::string LocalText(Language language, TextId id) {
  const auto index = static_cast<std::size_t>(id);
  // TextId has an 8-bit underlying type, so a cast can produce ids up to 255. Without this test,
  // Ukrainian id 57 would return the first English text, and English id 57 would read element 114,
  // just past the end of the array.
  if (index >= TextCount) return {};
  return LocalTexts[static_cast<std::size_t>(language) * TextCount + index];
}

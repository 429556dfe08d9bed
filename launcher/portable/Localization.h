#pragma once
// The launcher's texts in Ukrainian and English, as Windows-1251 strings.
#include <cstdint>
#include <string>

enum class Language : std::uint8_t { Ukrainian, English };

// "ENG" or "UKR" in any letter case selects the language; any other code
// leaves `current` as it is.
Language LanguageFromCode(const std::string& code, Language current = Language::Ukrainian);

// The table holds 57 texts (ids 0 to 56) of the whole atlas; the launcher
// reads those named here.
enum class TextId : std::uint8_t {
  SearchCaption = 34,
  SearchPrompt = 35,
  Cancel = 36,
  FileListDescription = 38,
  DataDirectoryNotFound = 39,
  AtlasComponentMissing = 43,
  InstalledIncorrectly = 44,
  BrowserRequired = 45,
  MapXRequired = 46,
};
inline constexpr int TextCount = 57;

// The text for an id in that language; empty for an id beyond the table.
std::string LocalText(Language language, TextId id);

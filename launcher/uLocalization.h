#pragma once
// The launcher's texts in Ukrainian and English, as Windows-1251 strings.
#include <cstdint>
#include <string>

using TextId = std::uint8_t;

// "ENG" or "UKR" in any letter case selects the language; any other code
// leaves it as it is. Ukrainian is the default.
void SetLanguage(const std::string& code);

// The text for id 0..56 in the current language; empty for any other id.
std::string GetLocalText(TextId id);

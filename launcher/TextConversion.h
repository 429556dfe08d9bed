#pragma once
// The launcher keeps its texts as 8-bit strings: the text table in
// Windows-1251, command-line values in UTF-8. Everything shown on screen goes
// through the wide API, so it is converted here, independent of the system's
// ANSI code page.
#include <optional>
#include <string>
#include <string_view>

std::wstring WideFromCp1251(std::string_view text);
std::wstring WideFromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
// Nothing when the text is not valid UTF-16 (it holds an unpaired surrogate).
std::optional<std::string> StrictUtf8FromWide(std::wstring_view text);

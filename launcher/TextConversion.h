#pragma once
// The launcher keeps its texts as 8-bit strings: the text table in
// Windows-1251, command-line values in UTF-8. Everything shown on screen goes
// through the wide API, so it is converted here, independent of the system's
// ANSI code page.
#include <string>
#include <string_view>

std::wstring WideFromCp1251(std::string_view text);
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

/*
 * Converts between 8-bit strings and UTF-16 by calling the Windows converter twice, first for the
 * length and then for the text.
 */
#include "TextConversion.h"

#include <windows.h>

namespace {

constexpr UINT Cp1251 = 1251;

std::wstring WideFromCodePage(UINT codePage, std::string_view text) {
  // The converter treats a zero length as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The explicit size means no terminating null is counted or written, and embedded nulls are
  // kept. A failed call returns 0 and so gives an empty string.
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

// Empty when the conversion fails.
std::string Utf8FromWideWithFlags(std::wstring_view text, DWORD flags) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, flags, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::wstring WideFromCp1251(std::string_view text) { return WideFromCodePage(Cp1251, text); }

std::wstring WideFromUtf8(std::string_view text) { return WideFromCodePage(CP_UTF8, text); }

std::string Utf8FromWide(std::wstring_view text) { return Utf8FromWideWithFlags(text, 0); }

std::optional<std::string> StrictUtf8FromWide(std::wstring_view text) {
  std::string utf8 = Utf8FromWideWithFlags(text, WC_ERR_INVALID_CHARS);
  // With this flag a lone surrogate such as D800 makes the conversion fail and come back empty.
  // Empty input also gives an empty string, but that is a valid result.
  if (utf8.empty() && !text.empty()) return std::nullopt;
  return utf8;
}

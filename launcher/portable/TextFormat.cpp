/*
 * Expands placeholders in a single pass; inserted arguments are not scanned again, so a "%s"
 * inside one stays literal.
 */
#include "portable/TextFormat.h"

std::wstring FormatText(std::wstring_view format, const std::vector<std::wstring>& args) {
  std::wstring text;
  auto nextArg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // A final "%" sees the null character here and is copied as it is.
    const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
    if (format[i] == L'%' && next == L's') {
      if (nextArg != args.end()) text += *nextArg++;
      ++i;
    } else if (format[i] == L'%' && next == L'%') {
      text += L'%';
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

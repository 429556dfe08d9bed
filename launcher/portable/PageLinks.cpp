#include "portable/PageLinks.h"

#include <algorithm>
#include <string>

namespace {

bool IsSchemeCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' ||
         c == L'.';
}

// The scheme in lower case, empty for a relative URL or a plain path (a
// drive letter is no scheme).
std::wstring SchemeOf(std::wstring_view url) {
  const size_t colon = url.find(L':');
  if (colon == std::wstring_view::npos || colon < 2) return {};
  const std::wstring_view scheme = url.substr(0, colon);
  if (!std::ranges::all_of(scheme, IsSchemeCharacter)) return {};
  std::wstring lower(scheme);
  for (wchar_t& c : lower)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return lower;
}

}  // namespace

LinkDestination DestinationOf(std::wstring_view url) {
  const std::wstring scheme = SchemeOf(url);
  if (scheme.empty() || scheme == L"file") return url.empty() ? LinkDestination::Nowhere : LinkDestination::AtlasWindow;
  if (scheme == L"http" || scheme == L"https" || scheme == L"mailto") return LinkDestination::DefaultProgram;
  return LinkDestination::Nowhere;
}

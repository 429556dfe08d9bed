#include "support/redact.h"

#include <cctype>
#include <initializer_list>

namespace nivra::render {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Any keyword that ends so counts (libpq's sslpassword too).
bool KeywordAt(std::string_view text, size_t at, std::string_view keyword) {
  if (at + keyword.size() > text.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != keyword[i]) return false;
  }
  return true;
}

size_t SkipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// Where the value starting at `at` ends: after its closing quote (a
// backslash escapes the next character), else at the first space.
size_t ValueEnd(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '\'') {
    for (size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '\'') {
        return i + 1;
      }
    }
    return text.size();
  }
  while (at < text.size() && !IsSpace(text[at])) ++at;
  return at;
}

// If a password keyword and its '=' start at `at`, where its value starts.
size_t PasswordValueAt(std::string_view text, size_t at) {
  for (const std::string_view keyword : {std::string_view("password"), std::string_view("pwd")}) {
    if (!KeywordAt(text, at, keyword)) continue;
    const size_t equals = SkipSpaces(text, at + keyword.size());
    if (equals < text.size() && text[equals] == '=') return SkipSpaces(text, equals + 1);
  }
  return std::string_view::npos;
}

// If a URI's authority with a user's password starts at `at` (just after
// "://"), the password's first character and its end (the last '@').
bool UriPasswordAt(std::string_view text, size_t at, size_t& start, size_t& end) {
  size_t authorityEnd = at;
  while (authorityEnd < text.size() && !IsSpace(text[authorityEnd]) && text[authorityEnd] != '/' &&
         text[authorityEnd] != '?' && text[authorityEnd] != '#') {
    ++authorityEnd;
  }
  const size_t atSign = text.substr(at, authorityEnd - at).rfind('@');
  if (atSign == std::string_view::npos) return false;
  const size_t colon = text.substr(at, atSign).find(':');
  if (colon == std::string_view::npos) return false;
  start = at + colon + 1;
  end = at + atSign;
  return true;
}

}  // namespace

std::string Redacted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t start = 0;
    size_t end = 0;
    if (const size_t value = PasswordValueAt(text, i); value != std::string_view::npos) {
      out.append(text.substr(i, value - i)).append("***");
      i = ValueEnd(text, value);
    } else if (text.substr(i).starts_with("://") && UriPasswordAt(text, i + 3, start, end)) {
      out.append(text.substr(i, start - i)).append("***");
      i = end;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace nivra::render

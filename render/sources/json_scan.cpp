/*
 * Scans the text by byte class, looked up in a table built at compile time. ValueEnd picks the
 * scan from a value's first byte: StringEnd for a string, NestedEnd for an object or array, its
 * own loop for a scalar. NestedEnd steps over strings through StringEnd, so brackets inside them
 * do not count.
 */
#include "sources/json_scan.h"

#include <array>

namespace nivra::render {
namespace {

enum class Kind : unsigned char { kOther, kSpace, kQuote, kOpen, kClose, kEndOfScalar };

constexpr std::array<Kind, 256> MakeKinds() {
  std::array<Kind, 256> kinds{};
  for (const unsigned char space : {' ', '\t', '\r', '\n'}) kinds[space] = Kind::kSpace;
  kinds['"'] = Kind::kQuote;
  kinds['{'] = kinds['['] = Kind::kOpen;
  kinds['}'] = kinds[']'] = Kind::kClose;
  kinds[','] = kinds[':'] = Kind::kEndOfScalar;
  return kinds;
}

constexpr std::array<Kind, 256> kKinds = MakeKinds();

// Without the cast, bytes from 0x80 up would index before the table where char is signed.
Kind KindOf(char c) { return kKinds[static_cast<unsigned char>(c)]; }

// Past the closing quote of the string whose opening quote is at `at`.
std::optional<size_t> StringEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped character, so an escaped quote does not end the string.
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::nullopt;
}

std::optional<size_t> NestedEnd(std::string_view text, size_t at) {
  size_t depth = 0;
  for (size_t i = at; i < text.size(); ++i) {
    switch (KindOf(text[i])) {
      case Kind::kQuote: {
        const std::optional<size_t> end = StringEnd(text, i);
        if (!end) return std::nullopt;
        // The loop's ++i then lands just past the closing quote.
        i = *end - 1;
        break;
      }
      case Kind::kOpen:
        ++depth;
        break;
      case Kind::kClose:
        // ValueEnd starts this at an opening bracket, so depth is at least 1 here. Bracket types
        // are not compared: [} counts as closed.
        if (--depth == 0) return i + 1;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

size_t SkipSpace(std::string_view text, size_t at) {
  while (at < text.size() && KindOf(text[at]) == Kind::kSpace) ++at;
  return at;
}

std::optional<size_t> ValueEnd(std::string_view text, size_t at) {
  if (at >= text.size()) return std::nullopt;
  switch (KindOf(text[at])) {
    case Kind::kQuote:
      return StringEnd(text, at);
    case Kind::kOpen:
      return NestedEnd(text, at);
    case Kind::kOther:
      break;
    default:
      return std::nullopt;
  }
  // The end of the text ends a scalar too: both "12" and "12," give 2 from offset 0.
  size_t end = at;
  while (end < text.size() && KindOf(text[end]) == Kind::kOther) ++end;
  return end;
}

}  // namespace nivra::render

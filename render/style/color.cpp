/*
 * Converts colours from text to Rgb and from Rgb to the library's integer, and holds the default
 * palette. ParseColorList cuts its text at commas and leaves the checking of each piece to
 * ParseColor, so one bad piece fails the whole list.
 */
#include "style/color.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace nivra::render {

Rgb ParseColor(std::string_view text) {
  const auto fail = [&] {
    throw std::invalid_argument("'" + std::string(text) + "' is not a colour of the form #RRGGBB");
  };
  if (text.size() != 7 || text[0] != '#') fail();
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  // from_chars stops at the first character that is no hex digit without reporting an error, so
  // "#12G456" is caught only by comparing end.
  if (error != std::errc{} || end != text.data() + text.size()) fail();
  // The casts keep the low byte: 0x8DD3C7 gives 0x8D, 0xD3 and 0xC7.
  return Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

std::vector<Rgb> ParseColorList(std::string_view text) {
  std::vector<Rgb> colors;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1) {
    colors.push_back(ParseColor(text.substr(start, comma - start)));
  }
  // The piece after the last comma, or the whole text without one. Empty text or a trailing comma
  // leaves an empty piece, which throws.
  colors.push_back(ParseColor(text.substr(start)));
  return colors;
}

// {0x8d, 0xd3, 0xc7} becomes 0xc7d38d.
int32_t LibraryColor(Rgb color) { return color.red | color.green << 8 | color.blue << 16; }

const std::vector<Rgb>& DefaultPalette() {
  static const std::vector<Rgb> palette = {{0x8d, 0xd3, 0xc7}, {0xff, 0xff, 0xb3}, {0xbe, 0xba, 0xda},
                                           {0xfb, 0x80, 0x72}, {0x80, 0xb1, 0xd3}, {0xfd, 0xb4, 0x62},
                                           {0xb3, 0xde, 0x69}, {0xfc, 0xcd, 0xe5}, {0xd9, 0xd9, 0xd9},
                                           {0xbc, 0x80, 0xbd}, {0xcc, 0xeb, 0xc5}, {0xff, 0xed, 0x6f}};
  return palette;
}

}  // namespace nivra::render

// Colours as the command line names them (#RRGGBB) and as the library wants
// them (a COLORREF-style integer that lands in pixel order blue, green, red).
#ifndef NIVRA_RENDER_COLOR_H
#define NIVRA_RENDER_COLOR_H

#include <cstdint>
#include <string_view>
#include <vector>

namespace nivra::render {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Rgb&) const = default;
};

// "#RRGGBB" (hex digits in either case); throws std::invalid_argument.
Rgb ParseColor(std::string_view text);
// Comma-separated colours, at least one; throws std::invalid_argument.
std::vector<Rgb> ParseColorList(std::string_view text);

// Red in bits 0-7, green 8-15, blue 16-23: the library writes blue first.
int32_t LibraryColor(Rgb color);

// Twelve distinguishable light colours for categories (ColorBrewer Set3).
const std::vector<Rgb>& DefaultPalette();

}  // namespace nivra::render

#endif

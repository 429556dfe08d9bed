// The hatch patterns the renderer registers with the library, by name.
#ifndef NIVRA_RENDER_PATTERNS_H
#define NIVRA_RENDER_PATTERNS_H

#include <nivrafill.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nivra::render {

// The side of every hatch's square tile, in pixels.
inline constexpr int kHatchTileSize = 8;

// Never registered: selecting it returns the library to solid painting.
inline constexpr int32_t kSolidPatternId = 0;

// Registers every hatch pattern on the context; once per context, as the
// library keeps the first registration of an id.
void RegisterHatchPatterns(NivraContext* context);

using HatchTile = std::array<uint8_t, kHatchTileSize * kHatchTileSize>;

// The names, in the order of their ids.
std::vector<std::string_view> HatchPatternNames();

// A hatch's tile, row 0 the top: 1 where the hatch colour goes; throws
// std::invalid_argument as PatternId does.
HatchTile HatchPatternTile(std::string_view name);

// The registered id of a pattern name; throws std::invalid_argument naming
// the known patterns.
int32_t PatternId(std::string_view name);

// "horizontal, vertical, ..." for help and error texts.
std::string PatternNames();

}  // namespace nivra::render

#endif

// The hatch patterns the renderer registers with the library, by name.
#ifndef NIVRA_RENDER_PATTERNS_H
#define NIVRA_RENDER_PATTERNS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nivra::render {

// Never registered: selecting it returns the library to solid painting.
inline constexpr int32_t kSolidPatternId = 0;

// Registers every hatch pattern with the library (the first call does).
void RegisterHatchPatterns();

// The registered id of a pattern name; throws std::invalid_argument naming
// the known patterns.
int32_t PatternId(std::string_view name);

// "horizontal, vertical, ..." for help and error texts.
std::string PatternNames();

}  // namespace nivra::render

#endif

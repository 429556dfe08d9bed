/*
 * Keeps the hatches in one table of names and ink tests, from which ids, tiles and the list of
 * names are all derived. RegisterHatchPatterns draws each tile and registers it under the id that
 * PatternId later returns for its name, so a hatch can be selected only on a context that has been
 * through registration.
 */
#include "style/patterns.h"

#include <nivrafill.h>

#include <array>
#include <stdexcept>

namespace nivra::render {
namespace {

struct Hatch {
  std::string_view name;
  bool (*isInk)(int x, int y);  // tile column and row; row 0 is the top
};

bool Horizontal(int, int y) { return y % kHatchTileSize == 0; }
bool Vertical(int x, int) { return x % kHatchTileSize == 0; }
// Ink at column 0 in row 0, then column 7 in row 1, down to column 1 in row 7.
bool Diagonal(int x, int y) { return (x + y) % kHatchTileSize == 0; }  // rising to the right
// Adding the tile's side keeps the operand positive, as x - y goes down to -7; ink falls where x
// equals y.
bool BackDiagonal(int x, int y) { return (x - y + kHatchTileSize) % kHatchTileSize == 0; }

// A hatch's place here sets its id: "horizontal" is 1, "dots" is 7. Inserting or reordering
// entries renumbers those after them.
constexpr std::array<Hatch, 7> kHatches = {{
    {"horizontal", Horizontal},
    {"vertical", Vertical},
    {"diagonal", Diagonal},
    {"backdiagonal", BackDiagonal},
    {"cross", [](int x, int y) { return Horizontal(x, y) || Vertical(x, y); }},
    {"diagcross", [](int x, int y) { return Diagonal(x, y) || BackDiagonal(x, y); }},
    {"dots", [](int x, int y) { return x % 4 == 0 && y % 4 == 0; }},
}};

// Pattern ids follow the table, starting after the solid id.
int32_t IdOfIndex(size_t index) { return static_cast<int32_t>(index) + kSolidPatternId + 1; }

HatchTile TileOf(const Hatch& hatch) {
  HatchTile tile{};
  for (int y = 0; y < kHatchTileSize; ++y) {
    // Row by row, the order registration passes on: column 3 of row 2 is byte 19.
    for (int x = 0; x < kHatchTileSize; ++x) tile[y * kHatchTileSize + x] = hatch.isInk(x, y) ? 1 : 0;
  }
  return tile;
}

}  // namespace

void RegisterHatchPatterns(NivraContext* context) {
  for (size_t i = 0; i < kHatches.size(); ++i) {
    const HatchTile tile = TileOf(kHatches[i]);
    Nivra_RegisterPattern(context, IdOfIndex(i), tile.data(), kHatchTileSize, kHatchTileSize);
  }
}

int32_t PatternId(std::string_view name) {
  for (size_t i = 0; i < kHatches.size(); ++i) {
    if (kHatches[i].name == name) return IdOfIndex(i);
  }
  throw std::invalid_argument("unknown pattern '" + std::string(name) + "' (known: " + PatternNames() + ")");
}

std::vector<std::string_view> HatchPatternNames() {
  std::vector<std::string_view> names;
  for (const Hatch& hatch : kHatches) names.push_back(hatch.name);
  return names;
}

HatchTile HatchPatternTile(std::string_view name) {
  // Turns the id back into a table index: "cross" has id 5, so index 4. An unknown name throws in
  // PatternId before any indexing.
  return TileOf(kHatches[static_cast<size_t>(PatternId(name) - IdOfIndex(0))]);
}

std::string PatternNames() {
  std::string names;
  for (const Hatch& hatch : kHatches) names += (names.empty() ? "" : ", ") + std::string(hatch.name);
  return names;
}

}  // namespace nivra::render

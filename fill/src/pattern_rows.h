// A pattern's rows laid out as the pixel bytes they paint in the current
// colours, so that a run is painted by a few long copies rather than pixel by
// pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "pattern_tile.h"
#include "run_color.h"

namespace nivrafill {

enum class PatternMix : uint8_t {
  Copy,    // pen where the tile is set, back elsewhere
  Xor,     // the complement of those colours mixed by xor
  Masked,  // pen where the tile is set; other pixels keep their bytes
};

// One tile row repeated: Bytes and Mask hold 2 * Length bytes, Length being
// a whole number of tile rows, so Length bytes can be read from any column's
// start within the first tile row.
struct PatternRow {
  const uint8_t* Bytes;
  const uint8_t* Mask;  // 0xff where the tile is set
  int32_t Length;
};

class PatternRows {
 public:
  // Null when the laid-out rows would take too much memory, or memory runs
  // out: the caller then paints pixel by pixel. Never throws.
  const PatternRow* Find(const PatternTile& tile, int32_t y, const RunColor& pen, const RunColor& back,
                         PatternMix mix) noexcept;

 private:
  struct Key {
    const PatternTile* Tile = nullptr;
    uint8_t Pen[3] = {};
    uint8_t Back[3] = {};
    PatternMix Mix = PatternMix::Copy;
    bool operator==(const Key&) const = default;
  };

  bool Prepare(const Key& key) noexcept;
  void LayOut(int32_t tileRow);

  Key key_;
  PatternRow row_{};
  int32_t length_ = 0;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> masks_;
  std::vector<uint8_t> laidOut_;  // per tile row: 1 once its bytes are in place
};

}  // namespace nivrafill

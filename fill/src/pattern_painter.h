// Runs painted with a registered tile: pen where a tile byte is set, back
// colour (or nothing, when transparent) where it is zero.
#pragma once

#include <cstdint>

#include "pattern_rows.h"
#include "pattern_tile.h"
#include "raster_target.h"
#include "run_color.h"

namespace nivrafill {

class PatternPainter {
 public:
  PatternPainter(const RasterTarget& target, const PatternTile& tile, PatternRows& rows, const RunColor& pen,
                 const RunColor& back, bool xorMix, bool transparent)
      : target_(target),
        tile_(tile),
        rows_(rows),
        pen_(pen),
        back_(back),
        mix_(xorMix ? PatternMix::Xor : (transparent ? PatternMix::Masked : PatternMix::Copy)) {}

  // Paints columns x1 .. x2 of row y, both included, clipped to the target.
  void Span(int32_t x1, int32_t x2, int32_t y);

 private:
  const RasterTarget& target_;
  const PatternTile& tile_;
  PatternRows& rows_;
  const RunColor& pen_;
  const RunColor& back_;
  const PatternMix mix_;
};

}  // namespace nivrafill

// A context's drawing state: what its setters store and every later call on
// it reads.
#pragma once

#include <cstdint>

#include "device_coords.h"
#include "pattern_registry.h"
#include "pattern_tile.h"
#include "raster_target.h"
#include "run_color.h"

namespace nivrafill {

enum class Painter : uint8_t {
  Solid,    // runs in the pen colour
  Pattern,  // runs with the selected tile
  Thick,    // five-pixel bands in the pen colour, from Fill_ThickStroke until Fill_SetPattern
  Collect,  // no pixel painted: the runs handed back to the caller (never the state's own)
};

// Which pixels a fill paints.
enum class PixelRule : uint8_t {
  Ends,     // the library's own: rounded vertices, both end pixels of a run
  Centres,  // pixels whose centre is inside, ties decided as GDAL decides them (see NIVRA_PIXELS_CENTRES)
  Touched,  // every pixel whose open square the outline or the inside meets
};

struct DrawingState {
  RasterTarget Target;
  ViewTransform View;
  RunColor Pen;   // black at load
  RunColor Back;  // black at load
  bool XorFill = false;
  bool Transparent = false;
  Painter Current = Painter::Solid;
  const PatternTile* SelectedTile = nullptr;  // set whenever Current is Pattern
  PatternRegistry Patterns;
  PixelRule Rule = PixelRule::Ends;  // the default context never changes it
};

}  // namespace nivrafill

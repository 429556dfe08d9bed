// The thirteen exports, each a thin shim: check the arguments, take the one
// library state, dispatch. No exception leaves the library: a call that
// runs out of memory keeps whatever it painted so far.
#include <vector>

#include "device_coords.h"
#include "dither.h"
#include "drawing_state.h"
#include "nivrafill.h"
#include "point_in_polygon.h"
#include "polygon_input.h"
#include "run_output.h"
#include "scan_converter.h"
#include "stroker.h"

namespace nivrafill {

namespace {

// Buffers kept from call to call, so that a drawing call seldom allocates.
struct Workspace {
  std::vector<DevicePoint> Ring;
  ScanConverter Filler;
  PaintCaches Paint;
};

// The one library state.
struct Library {
  DrawingState State;
  Workspace Scratch;
};

Library library;

void FillRings(const PolygonInput& poly) noexcept {
  try {
    if (!library.State.Target.HasPixels()) return;
    RunOutput output(library.State, library.Scratch.Paint);
    library.Scratch.Filler.Fill(poly, library.State.View, library.Scratch.Ring, output);
  } catch (...) {
  }
}

void Outline(const PolygonInput& poly) noexcept {
  try {
    if (!library.State.Target.HasPixels()) return;
    RunOutput output(library.State, library.Scratch.Paint);
    Stroke(poly, library.State.View, library.Scratch.Ring, output);
  } catch (...) {
  }
}

}  // namespace

}  // namespace nivrafill

using nivrafill::library;
using nivrafill::Painter;
using nivrafill::PolygonInput;

extern "C" {

void NIVRAFILL_CALL Fill_InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits) {
  library.State.Target = nivrafill::RasterTarget{static_cast<uint8_t*>(bits), width, height, stride};
}

void NIVRAFILL_CALL Fill_SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY) {
  library.State.View = nivrafill::ViewTransform{scaleX, scaleY, offsetX, offsetY};
}

void NIVRAFILL_CALL Fill_FillPolygon(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  nivrafill::FillRings(PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Fill_Stroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  nivrafill::Outline(PolygonInput{points, ringCounts, ringCount});
}

void NIVRAFILL_CALL Fill_ThickStroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount) {
  library.State.Current = Painter::Thick;
  nivrafill::Outline(PolygonInput{points, ringCounts, ringCount});
}

int32_t NIVRAFILL_CALL Fill_PointInPolygon(double x, double y, const WorldPoint* points, const int32_t* ringCounts,
                                           int32_t ringCount) {
  return nivrafill::PointInPolygon(x, y, PolygonInput{points, ringCounts, ringCount}) ? 1 : 0;
}

void NIVRAFILL_CALL Fill_SetColors(int32_t penColor, int32_t backColor) {
  library.State.Pen.Set(penColor);
  library.State.Back.Set(backColor);
}

void NIVRAFILL_CALL Fill_SetPenColor(int32_t penColor) { library.State.Pen.Set(penColor); }

// Only the lowest byte of a flag is read.
void NIVRAFILL_CALL Fill_SetXorFill(int32_t flag) { library.State.XorFill = static_cast<uint8_t>(flag) != 0; }

void NIVRAFILL_CALL Fill_SetTransparent(int32_t flag) { library.State.Transparent = static_cast<uint8_t>(flag) != 0; }

void NIVRAFILL_CALL Fill_RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) {
  try {
    library.State.Patterns.Register(id, bytes, width, height);
  } catch (...) {
  }
}

void NIVRAFILL_CALL Fill_SetPattern(int32_t id) {
  nivrafill::DrawingState& state = library.State;
  state.SelectedTile = state.Patterns.Find(id);
  state.Current = state.SelectedTile ? Painter::Pattern : Painter::Solid;
}

void NIVRAFILL_CALL Fill_Dither(void) { nivrafill::Dither(library.State.Target); }

}  // extern "C"

/*
 * Keeps target, view and painter as process-wide variables that the accessors hand out by
 * reference, while the exported setters replace target or view whole.
 */
#include "state.h"

#include "painters.h"

namespace nivrafill {

namespace {
RasterTarget target;
ViewTransform view;
SpanPainter* currentPainter = &Solid();
}  // namespace

RasterTarget& Target() { return target; }
ViewTransform& View() { return view; }
SpanPainter*& CurrentPainter() { return currentPainter; }

}  // namespace nivrafill

using namespace nivrafill;

extern "C" {

void NIVRAFILL_CALL Fill_InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits) {
  // The struct takes height before stride, the reverse of the parameters.
  target = RasterTarget{static_cast<uint8_t*>(bits), width, height, stride};
}

void NIVRAFILL_CALL Fill_SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY) {
  view = ViewTransform{scaleX, scaleY, offsetX, offsetY};
}

}  // extern "C"

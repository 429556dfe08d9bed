/*
 * Allocates a zeroed pixel buffer with rows rounded up to four bytes (width 3 takes 12, not 9),
 * then scales degrees to fill it.
 */
#include "world_map.h"

namespace nivra {

Canvas MakeCanvas(int32_t width, int32_t height) {
  const int32_t stride = (width * 3 + 3) / 4 * 4;
  return Canvas{width, height, stride, std::vector<uint8_t>(static_cast<size_t>(stride) * height)};
}

void ShowWholeWorld(Canvas& canvas) {
  Fill_InitBitmap(canvas.width, canvas.stride, canvas.height, canvas.pixels.data());
  Fill_SetMatrix(canvas.width / 360.0, -canvas.height / 180.0, canvas.width / 2.0, canvas.height / 2.0);
}

}  // namespace nivra

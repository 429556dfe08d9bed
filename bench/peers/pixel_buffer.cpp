/*
 * Sizes a zeroed canvas and counts its coloured pixels, stepping from row to row by the stride so
 * that padding is never counted.
 */
#include "pixel_buffer.h"

#include <cstddef>

namespace nivra::bench {

// Five pixels of 3 bytes take 15, which rounds up to a stride of 16. bytes_ is sized from stride_,
// so it must stay declared after it.
PixelBuffer::PixelBuffer(int32_t width, int32_t height, int32_t bytesPerPixel)
    : width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      stride_((width * bytesPerPixel + 3) / 4 * 4),
      bytes_(static_cast<size_t>(stride_) * height) {}

int64_t PixelBuffer::CountPainted() const {
  int64_t painted = 0;
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* pixel = bytes_.data() + static_cast<size_t>(y) * stride_;
    for (int32_t x = 0; x < width_; ++x, pixel += bytesPerPixel_) {
      painted += (pixel[0] | pixel[1] | pixel[2]) != 0;
    }
  }
  return painted;
}

}  // namespace nivra::bench

// A zeroed canvas owned by an adapter: rows of bytesPerPixel-byte pixels
// whose first three bytes are the colour (blue, green, red).
#ifndef NIVRA_BENCH_PIXEL_BUFFER_H
#define NIVRA_BENCH_PIXEL_BUFFER_H

#include <cstdint>
#include <vector>

namespace nivra::bench {

class PixelBuffer {
 public:
  // Rows are padded to four bytes, as a Windows bitmap's are.
  PixelBuffer(int32_t width, int32_t height, int32_t bytesPerPixel);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Stride() const { return stride_; }
  uint8_t* Bytes() { return bytes_.data(); }

  // Pixels whose colour bytes are not all zero.
  int64_t CountPainted() const;

 private:
  int32_t width_;
  int32_t height_;
  int32_t bytesPerPixel_;
  int32_t stride_;
  std::vector<uint8_t> bytes_;
};

}  // namespace nivra::bench

#endif

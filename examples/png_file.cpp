#include "png_file.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace nivra {

void WritePng(const Canvas& canvas, const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.width);
  image.height = static_cast<png_uint_32>(canvas.height);
  // The library stores blue, green, red; libpng reorders to the file's RGB.
  image.format = PNG_FORMAT_BGR;
  if (!png_image_write_to_file(&image, file.c_str(), 0, canvas.pixels.data(), canvas.stride, nullptr)) {
    throw std::runtime_error("cannot write " + file.string() + ": " + image.message);
  }
}

}  // namespace nivra

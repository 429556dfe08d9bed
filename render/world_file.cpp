#include "world_file.h"

#include <cstdio>

namespace nivra::render {

std::string WorldFileText(const View& view) {
  // Pixel centres lie on whole device coordinates, so pixel (0, 0)'s centre
  // is where the view puts device (0, 0).
  char text[256];
  std::snprintf(text, sizeof text, "%.17g\n0\n0\n%.17g\n%.17g\n%.17g\n", 1 / view.scaleX, 1 / view.scaleY,
                -view.offsetX / view.scaleX, -view.offsetY / view.scaleY);
  return text;
}

}  // namespace nivra::render

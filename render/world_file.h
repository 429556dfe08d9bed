// The world file (.pgw) that tells GIS programs where a PNG lies: pixel
// size, rotation terms and the world position of the top-left pixel's centre.
#ifndef NIVRA_RENDER_WORLD_FILE_H
#define NIVRA_RENDER_WORLD_FILE_H

#include "drawing.h"

#include <string>

namespace nivra::render {

std::string WorldFileText(const View& view);

}  // namespace nivra::render

#endif

// The world file (.pgw) that tells GIS programs where a PNG lies: pixel
// size, rotation terms and the world position of the top-left pixel's
// centre; and the .prj of its CRS beside it.
#ifndef NIVRA_RENDER_WORLD_FILE_H
#define NIVRA_RENDER_WORLD_FILE_H

#include "data/geometry.h"
#include "drawing/view.h"

#include <optional>
#include <string>

namespace nivra::render {

std::string WorldFileText(const View& view);

// Writes the world file beside `png` (the same name ending in .pgw), and
// the .prj when the CRS is known: `crs` (WKT) or, when that is empty and
// the data lies in degrees, WGS 84. Throws OutputError.
void WriteWorldFile(const std::string& png, const View& view, const std::string& crs,
                    const std::optional<Bounds>& dataBounds);

}  // namespace nivra::render

#endif

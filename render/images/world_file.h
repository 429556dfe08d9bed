// The world file (.pgw) that tells GIS programs where a PNG lies: pixel
// size, rotation terms and the world position of the top-left pixel's
// centre; and the .prj of its CRS beside it.
#ifndef NIVRA_RENDER_WORLD_FILE_H
#define NIVRA_RENDER_WORLD_FILE_H

#include "data/geometry.h"
#include "drawing/view.h"
#include "support/output_file.h"

#include <optional>
#include <string>

namespace nivra::render {

std::string WorldFileText(const View& view);

// Where a PNG lies: its view, and its CRS (WKT) or, when that is empty and
// the data lies in degrees, WGS 84.
struct Placement {
  View view;
  std::string crs;
  std::optional<Bounds> dataBounds;
};

// Commits the PNG together with its world file (the same name ending in
// .pgw) and, when the CRS is known, its .prj: all written first, the PNG
// renamed into place last. A .pgw or .prj beside it that this run does not
// write (none without `placement`) is removed, so that no GIS program
// places the new picture by an old one's. Throws OutputError.
void CommitPng(OutputFile& png, const std::optional<Placement>& placement);

}  // namespace nivra::render

#endif

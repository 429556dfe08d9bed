#ifndef NIVRA_PNG_FILE_H
#define NIVRA_PNG_FILE_H

#include "world_map.h"

#include <filesystem>

namespace nivra {

// Writes the canvas as an 8-bit RGB PNG; throws std::runtime_error on failure.
void WritePng(const Canvas& canvas, const std::filesystem::path& file);

}  // namespace nivra

#endif

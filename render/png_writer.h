// Writes a canvas as a PNG without ever leaving a partial file in place.
#ifndef NIVRA_RENDER_PNG_WRITER_H
#define NIVRA_RENDER_PNG_WRITER_H

#include "drawing.h"

#include <filesystem>
#include <stdexcept>

namespace nivra::render {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Encodes into a temporary file beside `file` and renames it over `file`
// only when the whole image is written; throws OutputError.
void WritePngAtomically(const Canvas& canvas, const std::filesystem::path& file);

}  // namespace nivra::render

#endif

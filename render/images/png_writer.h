// Encodes a canvas as a PNG: as a palette image (1, 2, 4 or 8 bits a pixel)
// when it has at most 256 colours, as is usual for maps and masks, else as
// 24-bit RGB.
#ifndef NIVRA_RENDER_PNG_WRITER_H
#define NIVRA_RENDER_PNG_WRITER_H

#include "drawing/canvas.h"
#include "support/output_file.h"

#include <cstdio>
#include <string>
#include <string>

namespace nivra::render {

struct PngSettings {
  int compression = 6;  // zlib's level, 0 (none) to 9 (smallest)
  bool showProgress = false;
  int threads = 1;  // that filter and deflate pieces of rows at once: the same bytes for every number
};

// Writes the whole PNG to `output`'s stream; throws OutputError.
void WritePng(const Canvas& canvas, const OutputFile& output, const PngSettings& settings);
// The PNG's bytes, for a container such as MBTiles; throws OutputError.
std::string EncodePng(const Canvas& canvas, const PngSettings& settings);

}  // namespace nivra::render

#endif

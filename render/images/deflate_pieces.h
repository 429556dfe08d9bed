// A zlib stream deflated in pieces apart, so that threads may deflate them
// at once: each piece but the last ends on a byte boundary (a sync flush),
// and the pieces follow one another in one stream. The bytes depend on the
// pieces, not on which thread deflated which.
#ifndef NIVRA_RENDER_DEFLATE_PIECES_H
#define NIVRA_RENDER_DEFLATE_PIECES_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace nivra::render {

struct DeflatedPiece {
  std::vector<uint8_t> bytes;
  uint32_t adler;  // of the input, for the stream's trailer
  size_t inputSize;
};

// `level` is zlib's, 0 to 9; `filtered` asks for zlib's strategy for
// filtered image rows. The last piece ends the deflate stream. Throws
// std::bad_alloc.
DeflatedPiece DeflatePiece(std::span<const uint8_t> input, int level, bool filtered, bool last);

// The two bytes that begin the zlib stream, and the four that end it.
std::array<uint8_t, 2> ZlibHeader(int level);
std::array<uint8_t, 4> ZlibTrailer(const std::vector<DeflatedPiece>& pieces);

}  // namespace nivra::render

#endif

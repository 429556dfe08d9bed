/*
 * Deflates each piece in a raw stream of its own and wraps the joined pieces as one zlib stream.
 * DeflatePiece shares no state between calls and keeps the checksum and length of its input;
 * ZlibTrailer later combines these in stream order, without reading the input again.
 */
#include "images/deflate_pieces.h"

#include <zlib.h>

#include <new>

namespace nivra::render {
namespace {

// zlib's defaults for a stream of its own (as libpng's).
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

class RawDeflater {
 public:
  RawDeflater(int level, bool filtered) {
    // Negative window bits: no zlib header or trailer of the piece's own.
    if (deflateInit2(&stream_, level, Z_DEFLATED, -kWindowBits, kMemoryLevel,
                     filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~RawDeflater() { deflateEnd(&stream_); }
  // zlib's internal state points back to its z_stream, so a copy would be unusable and would end
  // the same state twice.
  RawDeflater(const RawDeflater&) = delete;
  RawDeflater& operator=(const RawDeflater&) = delete;

  std::vector<uint8_t> Deflate(std::span<const uint8_t> input, int flush) {
    stream_.next_in = const_cast<Bytef*>(input.data());  // zlib's interface: never written
    stream_.avail_in = static_cast<uInt>(input.size());
    const size_t room = deflateBound(&stream_, input.size()) + 16;  // and a sync flush's bytes
    std::vector<uint8_t> output;
    do {  // once, unless the bound falls short
      const size_t used = output.size();
      output.resize(used + room);
      stream_.next_out = output.data() + used;
      stream_.avail_out = static_cast<uInt>(room);
      if (deflate(&stream_, flush) == Z_STREAM_ERROR) throw std::bad_alloc();
      // Cuts off the unused room. A buffer filled to the last byte may mean that more output is
      // waiting, hence another round.
      output.resize(output.size() - stream_.avail_out);
    } while (stream_.avail_out == 0);
    return output;
  }

 private:
  // Zeroed, because deflateInit2 reads the allocator fields; null there selects zlib's own.
  z_stream stream_{};
};

}  // namespace

DeflatedPiece DeflatePiece(std::span<const uint8_t> input, int level, bool filtered, bool last) {
  RawDeflater deflater(level, filtered);
  // A sync flush leaves the deflate stream open for the next piece, while Z_FINISH marks the final
  // block. Only the piece placed last may have it, or a decoder would stop early.
  return {deflater.Deflate(input, last ? Z_FINISH : Z_SYNC_FLUSH),
          static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), input.data(), static_cast<uInt>(input.size()))),
          input.size()};
}

std::array<uint8_t, 2> ZlibHeader(int level) {
  constexpr uint8_t kMethodAndWindow = 0x78;  // deflate, 32 KiB window
  const int levelHint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  int flags = levelHint << 6;
  // Makes the two bytes, read as one big-endian number, divisible by 31. At level 6 the flags
  // start at 128: 30720 + 128 leaves 3, so 28 is added and the byte is 0x9c.
  flags += 31 - (kMethodAndWindow * 256 + flags) % 31;  // the check bits
  return {kMethodAndWindow, static_cast<uint8_t>(flags)};
}

std::array<uint8_t, 4> ZlibTrailer(const std::vector<DeflatedPiece>& pieces) {
  uLong adler = adler32(0, nullptr, 0);
  for (const DeflatedPiece& piece : pieces) {
    // Order and lengths matter: the combination depends on how many bytes follow the earlier ones.
    // No pieces leave the starting value 1.
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.inputSize));
  }
  return {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16), static_cast<uint8_t>(adler >> 8),
          static_cast<uint8_t>(adler)};
}

}  // namespace nivra::render

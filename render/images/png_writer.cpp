#include "images/png_writer.h"

#include "drawing/color_table.h"
#include "images/deflate_pieces.h"
#include "support/progress.h"
#include "support/thread_pool.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace nivra::render {
namespace {

// Rows are deflated in pieces of about this many bytes, whatever the number
// of threads: large enough that starting afresh costs little compression.
constexpr size_t kPieceBytes = size_t{1} << 20;

int BitDepthFor(size_t colors) { return colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8; }

// Packs a row of pixels into palette indices, most significant bits first.
void PackRow(const uint8_t* row, int32_t width, const ColorTable& table, int bitDepth, uint8_t* packed) {
  const int perByte = 8 / bitDepth;
  std::memset(packed, 0, (static_cast<size_t>(width) + perByte - 1) / perByte);
  uint32_t last = ~0u;
  uint8_t index = 0;
  EightOfAColor run;
  uint8_t runByte = 0;  // a byte of eight pixels' worth of the index
  for (int32_t x = 0; x < width; ++x) {
    if (run.Cover(row, x, width)) {  // eight pixels fill whole bytes at every depth
      std::memset(packed + x / perByte, runByte, static_cast<size_t>(bitDepth));
      x += EightOfAColor::kPixels - 1;
      continue;
    }
    const uint32_t color = ColorAt(row + 3 * x);
    if (color != last) {
      last = color;
      index = table.IndexOf(color);
      run.Set(row + 3 * x);
      runByte = static_cast<uint8_t>(index * (0xff / ((1 << bitDepth) - 1)));
    }
    packed[x / perByte] |= static_cast<uint8_t>(index << (8 - bitDepth * (x % perByte + 1)));
  }
}

// PNG's row filters: none for indexed rows, where filters rarely help; Sub
// (each byte less the one a pixel before) for flat areas of colour.
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterSub = 1;

// Red, green, blue from the canvas's blue, green, red, filtered by Sub.
void SubFilterRow(const uint8_t* row, int32_t width, uint8_t* out) {
  uint8_t previous[3] = {0, 0, 0};
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t rgb[3] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    for (int i = 0; i < 3; ++i) out[3 * x + i] = static_cast<uint8_t>(rgb[i] - previous[i]);
    std::memcpy(previous, rgb, 3);
  }
}

// The rows as the PNG holds them: a filter byte, then the row's bytes.
class Scanlines {
 public:
  Scanlines(const Canvas& canvas, const std::optional<ColorTable>& table)
      : canvas_(canvas), table_(table), bitDepth_(table ? BitDepthFor(table->Size()) : 8) {}

  bool IsPalette() const { return table_.has_value(); }
  int BitDepth() const { return bitDepth_; }
  size_t Bytes() const {
    return 1 + (IsPalette() ? (static_cast<size_t>(canvas_.width) * bitDepth_ + 7) / 8
                            : 3 * static_cast<size_t>(canvas_.width));
  }

  // Rows first .. end - 1, one after another.
  void Encode(int32_t first, int32_t end, std::vector<uint8_t>& out) const {
    const size_t bytes = Bytes();
    out.resize(bytes * static_cast<size_t>(end - first));
    for (int32_t y = first; y < end; ++y) {
      uint8_t* line = out.data() + bytes * static_cast<size_t>(y - first);
      const uint8_t* row = canvas_.Row(y);
      // A row like the one before packs alike: large areas of one colour cost a compare.
      if (y > first && std::memcmp(row, canvas_.Row(y - 1), static_cast<size_t>(canvas_.width) * 3) == 0) {
        std::memcpy(line, line - bytes, bytes);
      } else if (IsPalette()) {
        line[0] = kFilterNone;
        PackRow(row, canvas_.width, *table_, bitDepth_, line + 1);
      } else {
        line[0] = kFilterSub;
        SubFilterRow(row, canvas_.width, line + 1);
      }
    }
  }

 private:
  const Canvas& canvas_;
  const std::optional<ColorTable>& table_;
  int bitDepth_;
};

// Rows first .. end - 1 of the image.
struct RowPiece {
  int32_t first;
  int32_t end;
};

std::vector<RowPiece> PiecesOf(int32_t height, size_t rowBytes) {
  const auto rows = static_cast<int32_t>(std::max<size_t>(1, kPieceBytes / rowBytes));
  std::vector<RowPiece> pieces;
  for (int32_t first = 0; first < height; first += rows) pieces.push_back({first, std::min(height, first + rows)});
  return pieces;
}

// The palette, when the whole image has no more colours than it holds: each
// piece's colours found at once, then gathered in order, so the palette's
// order is that of the colours' first appearance.
std::optional<ColorTable> PaletteOf(const Canvas& canvas, const std::vector<RowPiece>& pieces, int threads) {
  std::vector<std::optional<ColorTable>> tables(pieces.size());
  RunOnThreads(threads, pieces.size(),
               [&](int, size_t i) { tables[i] = ColorTable::Of(canvas, pieces[i].first, pieces[i].end); });
  ColorTable palette;
  for (const std::optional<ColorTable>& table : tables) {
    if (!table || !palette.Merge(*table)) return std::nullopt;
  }
  return palette;
}

void Write(FILE* stream, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;  // an empty part's data may be null, which fwrite must not get
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    throw std::system_error(errno, std::generic_category());
  }
}

void PutBigEndian(uint32_t value, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A chunk whose data are the given parts one after another.
void WriteChunk(FILE* stream, std::string_view type, std::initializer_list<std::span<const uint8_t>> parts) {
  size_t length = 0;
  for (const auto& part : parts) length += part.size();
  uint8_t header[8];
  PutBigEndian(static_cast<uint32_t>(length), header);
  std::memcpy(header + 4, type.data(), 4);
  uLong crc = crc32(crc32(0, nullptr, 0), header + 4, 4);
  for (const auto& part : parts) {
    if (!part.empty()) crc = crc32(crc, part.data(), static_cast<uInt>(part.size()));  // null data restarts it
  }
  uint8_t trailer[4];
  PutBigEndian(static_cast<uint32_t>(crc), trailer);
  Write(stream, header);
  for (const auto& part : parts) Write(stream, part);
  Write(stream, trailer);
}

void WriteHeader(FILE* stream, const Canvas& canvas, const Scanlines& lines, const std::optional<ColorTable>& table) {
  constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  constexpr uint8_t kPalette = 3;
  constexpr uint8_t kRgb = 2;
  Write(stream, kSignature);
  uint8_t header[13] = {};
  PutBigEndian(static_cast<uint32_t>(canvas.width), header);
  PutBigEndian(static_cast<uint32_t>(canvas.height), header + 4);
  header[8] = static_cast<uint8_t>(lines.BitDepth());
  header[9] = lines.IsPalette() ? kPalette : kRgb;  // then deflate, adaptive filters, no interlace: zeros
  WriteChunk(stream, "IHDR", {header});
  if (!table) return;
  std::vector<uint8_t> palette;
  for (const uint32_t color : table->Colors()) {
    palette.insert(palette.end(),
                   {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color)});
  }
  WriteChunk(stream, "PLTE", {palette});
}

// Throws OutputError naming `target`.
void WriteTo(FILE* stream, const std::string& target, const Canvas& canvas, const PngSettings& settings) {
  const int threads = std::max(1, settings.threads);
  const std::vector<RowPiece> colorPieces = PiecesOf(canvas.height, 3 * static_cast<size_t>(canvas.width));
  const std::optional<ColorTable> table = PaletteOf(canvas, colorPieces, threads);
  const Scanlines lines(canvas, table);
  const std::vector<RowPiece> pieces = PiecesOf(canvas.height, lines.Bytes());
  Progress progress("encoding", static_cast<size_t>(canvas.height), settings.showProgress);
  std::mutex progressLock;
  std::vector<DeflatedPiece> deflated(pieces.size());
  RunOnThreads(threads, pieces.size(), [&](int, size_t i) {
    std::vector<uint8_t> rows;
    lines.Encode(pieces[i].first, pieces[i].end, rows);
    deflated[i] = DeflatePiece(rows, settings.compression, !lines.IsPalette(), i + 1 == pieces.size());
    const std::lock_guard lock(progressLock);
    progress.Advance(static_cast<size_t>(pieces[i].end - pieces[i].first));
  });
  try {
    WriteHeader(stream, canvas, lines, table);
    const std::array<uint8_t, 2> zlibHeader = ZlibHeader(settings.compression);
    const std::array<uint8_t, 4> zlibTrailer = ZlibTrailer(deflated);
    for (size_t i = 0; i < deflated.size(); ++i) {
      WriteChunk(stream, "IDAT",
                 {i == 0 ? std::span<const uint8_t>(zlibHeader) : std::span<const uint8_t>(), deflated[i].bytes,
                  i + 1 == deflated.size() ? std::span<const uint8_t>(zlibTrailer) : std::span<const uint8_t>()});
    }
    WriteChunk(stream, "IEND", {});
    if (std::fflush(stream) != 0) throw std::system_error(errno, std::generic_category());
  } catch (const std::system_error& error) {
    throw OutputError("cannot write " + target + ": " + error.code().message());
  }
}

}  // namespace

void WritePng(const Canvas& canvas, const OutputFile& output, const PngSettings& settings) {
  WriteTo(output.Stream(), output.Target().string(), canvas, settings);
}

std::string EncodePng(const Canvas& canvas, const PngSettings& settings) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (!stream) throw OutputError("cannot encode a PNG in memory: out of memory");
  try {
    WriteTo(stream, "a PNG in memory", canvas, settings);
  } catch (...) {
    std::fclose(stream);
    std::free(buffer);
    throw;
  }
  std::fclose(stream);
  std::string bytes(buffer, size);
  std::free(buffer);
  return bytes;
}

}  // namespace nivra::render

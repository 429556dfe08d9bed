#include "png_writer.h"

#include "deflate_pieces.h"
#include "progress.h"
#include "thread_pool.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace nivra::render {
namespace {

constexpr size_t kMaxPaletteSize = 256;
// Rows are deflated in pieces of about this many bytes, whatever the number
// of threads: large enough that starting afresh costs little compression.
constexpr size_t kPieceBytes = size_t{1} << 20;

uint32_t ColorAt(const uint8_t* pixel) { return pixel[0] | pixel[1] << 8 | pixel[2] << 16; }

// Eight pixels of one colour: rows of maps are mostly long runs, which one
// compare of eight pixels at a time passes over.
class EightOfAColor {
 public:
  static constexpr int32_t kPixels = 8;

  void Set(const uint8_t* pixel) {
    for (int i = 0; i < kPixels; ++i) std::memcpy(bytes_ + 3 * i, pixel, 3);
    set_ = true;
  }
  // The eight pixels from x on are all the colour set; x a multiple of eight.
  bool Cover(const uint8_t* row, int32_t x, int32_t width) const {
    return set_ && x % kPixels == 0 && x + kPixels <= width && std::memcmp(row + 3 * x, bytes_, sizeof bytes_) == 0;
  }

 private:
  uint8_t bytes_[3 * kPixels] = {};
  bool set_ = false;
};

// The image's colours, each with its palette index, in a small open-address
// table (a colour is stored plus one, so zero marks a free slot).
class ColorTable {
 public:
  // The colours of rows first .. end - 1 in the order they appear; nothing
  // when there are more than a palette holds.
  static std::optional<ColorTable> Of(const Canvas& canvas, int32_t first, int32_t end) {
    ColorTable table;
    const uint8_t* previousRow = first > 0 ? canvas.Row(first - 1) : nullptr;
    for (int32_t y = first; y < end; ++y) {
      const uint8_t* row = canvas.Row(y);
      if (previousRow && std::memcmp(row, previousRow, static_cast<size_t>(canvas.width) * 3) == 0) continue;
      previousRow = row;
      uint32_t last = ~0u;
      EightOfAColor run;
      for (int32_t x = 0; x < canvas.width; ++x) {
        if (run.Cover(row, x, canvas.width)) {
          x += EightOfAColor::kPixels - 1;
          continue;
        }
        const uint32_t color = ColorAt(row + 3 * x);
        if (color == last) continue;
        last = color;
        run.Set(row + 3 * x);
        if (!table.Add(color)) return std::nullopt;
      }
    }
    return table;
  }

  // Adds the colours of `other` not yet here, in their order; false when
  // they do not fit a palette.
  bool Merge(const ColorTable& other) {
    for (const uint32_t color : other.colors_) {
      if (!Add(color)) return false;
    }
    return true;
  }

  size_t Size() const { return colors_.size(); }
  const std::vector<uint32_t>& Colors() const { return colors_; }

  uint8_t IndexOf(uint32_t color) const { return indices_[Find(color)]; }

 private:
  static constexpr size_t kSlots = 1024;  // a power of two, well above the palette size

  size_t Find(uint32_t color) const {
    size_t slot = (color * 2654435761u) & (kSlots - 1);
    while (keys_[slot] != 0 && keys_[slot] != color + 1) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }

  bool Add(uint32_t color) {
    const size_t slot = Find(color);
    if (keys_[slot] != 0) return true;
    if (colors_.size() == kMaxPaletteSize) return false;
    keys_[slot] = color + 1;
    indices_[slot] = static_cast<uint8_t>(colors_.size());
    colors_.push_back(color);
    return true;
  }

  std::vector<uint32_t> keys_ = std::vector<uint32_t>(kSlots);
  std::vector<uint8_t> indices_ = std::vector<uint8_t>(kSlots);
  std::vector<uint32_t> colors_;
};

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

}  // namespace

void WritePng(const Canvas& canvas, const OutputFile& output, const PngSettings& settings) {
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
    WriteHeader(output.Stream(), canvas, lines, table);
    const std::array<uint8_t, 2> zlibHeader = ZlibHeader(settings.compression);
    const std::array<uint8_t, 4> zlibTrailer = ZlibTrailer(deflated);
    for (size_t i = 0; i < deflated.size(); ++i) {
      WriteChunk(output.Stream(), "IDAT",
                 {i == 0 ? std::span<const uint8_t>(zlibHeader) : std::span<const uint8_t>(), deflated[i].bytes,
                  i + 1 == deflated.size() ? std::span<const uint8_t>(zlibTrailer) : std::span<const uint8_t>()});
    }
    WriteChunk(output.Stream(), "IEND", {});
  } catch (const std::system_error& error) {
    throw OutputError("cannot write " + output.Target().string() + ": " + error.code().message());
  }
}

}  // namespace nivra::render

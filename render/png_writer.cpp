#include "png_writer.h"

#include "color_table.h"
#include "progress.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace nivra::render {
namespace {

int BitDepthFor(size_t colors) { return colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8; }

// Packs a row of pixels into palette indices, most significant bits first.
void PackRow(const uint8_t* row, int32_t width, const ColorTable& table, int bitDepth, uint8_t* packed) {
  const int perByte = 8 / bitDepth;
  std::memset(packed, 0, (static_cast<size_t>(width) + perByte - 1) / perByte);
  uint32_t last = ~0u;
  uint8_t index = 0;
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t color = ColorAt(row + 3 * x);
    if (color != last) {
      last = color;
      index = table.IndexOf(color);
    }
    packed[x / perByte] |= static_cast<uint8_t>(index << (8 - bitDepth * (x % perByte + 1)));
  }
}

// The rows as the PNG holds them, one at a time.
class RowSource {
 public:
  RowSource(const Canvas& canvas, std::optional<ColorTable> table)
      : canvas_(canvas), table_(std::move(table)), bitDepth_(table_ ? BitDepthFor(table_->Size()) : 8) {
    if (table_) packed_.resize(static_cast<size_t>(canvas.width));
  }

  bool IsPalette() const { return table_.has_value(); }
  int BitDepth() const { return bitDepth_; }

  std::vector<png_color> Palette() const {
    std::vector<png_color> palette;
    for (const uint32_t color : table_->Colors()) {
      palette.push_back(
          {static_cast<png_byte>(color >> 16), static_cast<png_byte>(color >> 8), static_cast<png_byte>(color)});
    }
    return palette;
  }

  const uint8_t* Row(int32_t y) {
    const uint8_t* row = canvas_.Row(y);
    if (!table_) return row;
    // A row like the one before packs alike: large areas of one colour cost a compare.
    if (y == 0 || std::memcmp(row, canvas_.Row(y - 1), static_cast<size_t>(canvas_.width) * 3) != 0) {
      PackRow(row, canvas_.width, *table_, bitDepth_, packed_.data());
    }
    return packed_.data();
  }

 private:
  const Canvas& canvas_;
  std::optional<ColorTable> table_;
  int bitDepth_;
  std::vector<uint8_t> packed_;
};

struct PngFailure {
  char message[200];
};

void OnError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// A file, or memory when `bytes` is set.
struct Destination {
  FILE* stream;
  std::string* bytes;
};

void AppendBytes(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// libpng reports errors by longjmp; everything this function owns is
// trivially destructible, so jumping back into it skips nothing.
bool Encode(png_structp png, png_infop info, const Canvas& canvas, RowSource& rows, const PngSettings& settings,
            Progress& progress, const std::vector<png_color>& palette, const Destination& destination) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (destination.bytes) {
    png_set_write_fn(png, destination.bytes, AppendBytes, nullptr);
  } else {
    png_init_io(png, destination.stream);
  }
  png_set_compression_level(png, settings.compression);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width), static_cast<png_uint_32>(canvas.height),
               rows.BitDepth(), rows.IsPalette() ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (rows.IsPalette()) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // filters rarely help indexed rows
  } else {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);  // flat areas of colour: the cheap filter that fits
  }
  png_write_info(png, info);
  if (!rows.IsPalette()) png_set_bgr(png);  // the canvas is blue, green, red
  for (int32_t y = 0; y < canvas.height; ++y) {
    png_write_row(png, rows.Row(y));
    progress.Advance(1);
  }
  png_write_end(png, nullptr);
  return true;
}

// Throws OutputError naming `target`.
void Write(const Canvas& canvas, const PngSettings& settings, const Destination& destination,
           const std::string& target) {
  RowSource rows(canvas, ColorTable::Of(canvas));
  const std::vector<png_color> palette = rows.IsPalette() ? rows.Palette() : std::vector<png_color>{};
  Progress progress("encoding", static_cast<size_t>(canvas.height), settings.showProgress);
  PngFailure failure{};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info && Encode(png, info, canvas, rows, settings, progress, palette, destination);
  png_destroy_write_struct(&png, &info);
  if (!written) {
    throw OutputError("cannot write " + target + ": " + (failure.message[0] ? failure.message : "out of memory"));
  }
}

}  // namespace

void WritePng(const Canvas& canvas, const OutputFile& output, const PngSettings& settings) {
  Write(canvas, settings, {output.Stream(), nullptr}, output.Target().string());
}

std::string EncodePng(const Canvas& canvas, const PngSettings& settings) {
  std::string bytes;
  Write(canvas, settings, {nullptr, &bytes}, "a PNG in memory");
  return bytes;
}

}  // namespace nivra::render

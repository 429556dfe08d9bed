/*
 * Stores a tile pyramid as a directory of PNG files with a web page to view them. Each tile gets
 * its final name as soon as it is written, so finished tiles stay even when a later step fails.
 * Commit comes last and adds the viewer: embedded files copied unchanged, and index.html with its
 * markers filled in from the pyramid's description.
 */
#include "pyramid/tile_directory.h"

#include "support/output_file.h"
#include "images/png_writer.h"
#include "pyramid/web_assets.h"

#include <cstring>

namespace nivra::render {
namespace {

std::string ColorText(Rgb color) {
  // A hash sign, six digits and the terminating null fill the eight bytes: 255, 128, 0 gives
  // #ff8000.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red, color.green, color.blue);
  return text;
}

void Replace(std::string& text, std::string_view marker, const std::string& value) {
  // The search starts again from the beginning until no marker is left, so a marker may occur
  // several times in the text.
  for (size_t at; (at = text.find(marker)) != std::string::npos;) text.replace(at, marker.size(), value);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  OutputFile file(path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    throw OutputError("cannot write " + path.string() + ": " + std::strerror(errno));
  }
  // Only this gives the file its final name; an exception before it leaves an existing target as
  // it was.
  file.Commit();
}

class DirectorySink : public TileSink {
 public:
  DirectorySink(std::filesystem::path root, int compression) : root_(std::move(root)), compression_(compression) {}

  void Put(const Tile& tile, const Canvas& canvas) override {
    OutputFile file(TilePath(tile));
    WritePng(canvas, file, {compression_, false});
    file.Commit();
  }

  void PutPng(const Tile& tile, std::string_view png) override { WriteFile(TilePath(tile), png); }

  // Nothing is left to flush: Put and PutPng commit each file before they return.
  void Finish() override {}

 private:
  // Zoom 3, column 5, row 2 becomes 3/5/2.png under the root; unlike in MBTiles, the row is not
  // flipped.
  std::filesystem::path TilePath(const Tile& tile) const {
    const std::filesystem::path directory = root_ / std::to_string(tile.z) / std::to_string(tile.x);
    // A directory that already exists is no error, so each tile of a column can pass through here.
    std::filesystem::create_directories(directory);
    return directory / (std::to_string(tile.y) + ".png");
  }

  std::filesystem::path root_;
  int compression_;
};

class TileDirectory : public PyramidOutput {
 public:
  TileDirectory(std::filesystem::path root, int compression) : root_(std::move(root)), compression_(compression) {
    std::filesystem::create_directories(root_);
  }

  std::unique_ptr<TileSink> NewSink() override { return std::make_unique<DirectorySink>(root_, compression_); }

  // index.html from its template, and Leaflet beside it.
  void Commit(const PyramidInfo& info) override {
    for (const EmbeddedFile& file : EmbeddedFiles()) {
      if (file.name != "index.html") {
        WriteFile(root_ / file.name, file.bytes);
        continue;
      }
      std::string page(file.bytes);
      Replace(page, "@TITLE@", info.title);
      Replace(page, "@BACKGROUND@", ColorText(info.background));
      Replace(page, "@MIN_ZOOM@", std::to_string(info.minZoom));
      Replace(page, "@MAX_ZOOM@", std::to_string(info.maxZoom));
      Replace(page, "@SOUTH@", CoordinateText(info.degrees.minY));
      Replace(page, "@NORTH@", CoordinateText(info.degrees.maxY));
      Replace(page, "@WEST@", CoordinateText(info.degrees.minX));
      Replace(page, "@EAST@", CoordinateText(info.degrees.maxX));
      WriteFile(root_ / file.name, page);
    }
  }

 private:
  std::filesystem::path root_;
  int compression_;
};

}  // namespace

std::unique_ptr<PyramidOutput> MakeTileDirectory(const PyramidSettings& settings) {
  return std::make_unique<TileDirectory>(settings.output, settings.compression);
}

}  // namespace nivra::render

/*
 * Gathers PNG tiles in one SQLite part file per worker, then merges the parts into a single
 * MBTiles database. Each worker's sink inserts its tiles inside one open transaction, which Finish
 * commits. Finish must come before the pyramid's Commit, since rows not yet committed cannot be
 * seen by the connection that copies the part. The merge finds the parts by name alone, counting
 * up from worker 0, and they are deleted when the pyramid object is destroyed.
 */
#include "mbtiles.h"

#include "output_file.h"
#include "png_writer.h"
#include "sqlite_database.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace nivra::render {
namespace {

// Shared by the parts and the output, so rows can be copied column by column; the index is left to
// the output.
constexpr const char* kTilesTable =
    "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)";

class PartSink : public TileSink {
 public:
  PartSink(const std::string& file, int compression) : db_(file), compression_(compression) {
    db_.Run(kTilesTable);
    // One transaction for the whole part: otherwise SQLite would commit after every tile.
    db_.Run("BEGIN");
    insert_.emplace(db_, "INSERT INTO tiles VALUES (?, ?, ?, ?)");
  }

  // Encodes without progress and on the default single thread.
  void Put(const Tile& tile, const Canvas& canvas) override { PutPng(tile, EncodePng(canvas, {compression_, false})); }

  void PutPng(const Tile& tile, std::string_view png) override {
    insert_->Bind(1, tile.z);
    insert_->Bind(2, tile.x);
    // At zoom 3 there are 8 rows, so row 1 from the north is stored as 8 - 1 - 1 = 6.
    insert_->Bind(3, (1 << tile.z) - 1 - tile.y);  // MBTiles counts rows from the south (TMS)
    insert_->BindBlob(4, png);
    insert_->Step();
  }

  // The table was created before BEGIN, so a part that never gets here still has its table, but no
  // tiles.
  void Finish() override { db_.Run("COMMIT"); }

 private:
  // Declared before insert_, so the statement is destroyed while its database still exists.
  Database db_;
  int compression_;
  std::optional<Database::Statement> insert_;  // once the table exists
};

std::string BoundsText(const Bounds& b) {
  char text[128];
  std::snprintf(text, sizeof text, "%.6f,%.6f,%.6f,%.6f", b.minX, b.minY, b.maxX, b.maxY);
  return text;
}

std::string CenterText(const Bounds& b, int zoom) {
  char text[128];
  std::snprintf(text, sizeof text, "%.6f,%.6f,%d", (b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, zoom);
  return text;
}

class Mbtiles : public PyramidOutput {
 public:
  explicit Mbtiles(const Options& options)
      : output_(options.output), compression_(options.compression), owner_(::getpid()) {}

  ~Mbtiles() override {
    for (const std::string& part : Parts()) ::unlink(part.c_str());
  }

  // Workers must be numbered from 0 without gaps, or Parts misses those after the gap.
  std::unique_ptr<TileSink> SinkForWorker(int worker) override {
    return std::make_unique<PartSink>(PartName(worker), compression_);
  }

  void Commit(const PyramidInfo& info) override {
    {
      Database db(output_.Temporary());
      db.Run("BEGIN");
      db.Run("CREATE TABLE metadata (name TEXT, value TEXT)");
      db.Run(kTilesTable);
      Database::Statement insert(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)");
      for (const std::string& part : Parts()) CopyTiles(part, insert);
      // Built once after the copying instead of being updated for each row; being unique, it
      // refuses a tile that two parts both hold.
      db.Run("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)");
      WriteMetadata(db, info);
      db.Run("COMMIT");
    }
    // The block above has closed the database by now, so the file is complete before it replaces
    // the target.
    output_.Commit();
  }

 private:
  // Beside the output, hidden, named by the process that made the output:
  // the workers and the commit find the same names.
  std::string PartName(int worker) const {
    const std::filesystem::path target = output_.Target();
    // A bare file name has no parent, so "." stands in. For out/map.mbtiles, process 4242 and
    // worker 3 the part is out/.map.mbtiles.4242.part3.
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    std::string name = ".";
    name.append(target.filename().string()).append(".").append(std::to_string(owner_));
    return (directory / name.append(".part").append(std::to_string(worker))).string();
  }

  // Every worker made its part before its first tile.
  std::vector<std::string> Parts() const {
    std::vector<std::string> parts;
    for (int worker = 0; std::filesystem::exists(PartName(worker)); ++worker) parts.push_back(PartName(worker));
    return parts;
  }

  static void CopyTiles(const std::string& part, Database::Statement& insert) {
    Database from(part);
    Database::Statement select(from, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles");
    while (select.NextRow()) {
      // Columns count from 0 but parameters from 1. The row was already flipped by PutPng and is
      // copied unchanged.
      for (int column = 0; column < 3; ++column) insert.Bind(column + 1, select.Int(column));
      insert.BindBlob(4, select.Blob(3));
      insert.Step();
    }
  }

  static void WriteMetadata(Database& db, const PyramidInfo& info) {
    const Bounds& b = info.degrees;
    const std::pair<const char*, std::string> entries[] = {
        {"name", info.title},
        {"format", "png"},
        {"type", "overlay"},
        {"bounds", BoundsText(b)},
        {"center", CenterText(b, info.minZoom)},
        {"minzoom", std::to_string(info.minZoom)},
        {"maxzoom", std::to_string(info.maxZoom)},
    };
    Database::Statement insert(db, "INSERT INTO metadata VALUES (?, ?)");
    for (const auto& [name, value] : entries) {
      insert.Bind(1, std::string(name));
      insert.Bind(2, value);
      insert.Step();
    }
  }

  OutputFile output_;  // created now: an output that cannot be written fails before the work
  int compression_;
  pid_t owner_;
};

}  // namespace

std::unique_ptr<PyramidOutput> MakeMbtiles(const Options& options) { return std::make_unique<Mbtiles>(options); }

}  // namespace nivra::render

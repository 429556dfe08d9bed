/*
 * Stores a tile pyramid as one SQLite file, built under a temporary name and moved to the target
 * at the end. Sinks keep no tiles themselves: they share one connection and one prepared insert,
 * guarded by a mutex. The constructor begins a transaction that stays open until Commit, which
 * must follow the last tile and adds index and metadata before the rename.
 */
#include "pyramid/mbtiles.h"

#include "support/output_file.h"
#include "images/png_writer.h"
#include "pyramid/sqlite_database.h"

#include <cstdio>
#include <mutex>
#include <optional>

namespace nivra::render {
namespace {

constexpr const char* kTilesTable =
    "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)";

std::string BoundsText(const Bounds& b) {
  char text[128];
  std::snprintf(text, sizeof text, "%.6f,%.6f,%.6f,%.6f", b.minX, b.minY, b.maxX, b.maxY);
  return text;
}

// The midpoint of the bounds, then the zoom: longitudes 10 to 20, latitudes 40 to 50 and zoom 2
// give 15.000000,45.000000,2.
std::string CenterText(const Bounds& b, int zoom) {
  char text[128];
  std::snprintf(text, sizeof text, "%.6f,%.6f,%d", (b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, zoom);
  return text;
}

// Tiles go straight into the output's temporary file, in one transaction:
// each thread encodes its tiles itself and takes the lock only to insert.
class Mbtiles : public PyramidOutput {
 public:
  explicit Mbtiles(const PyramidSettings& settings)
      : output_(settings.output), compression_(settings.compression), db_(output_.Temporary()) {
    db_.Run("BEGIN");
    db_.Run("CREATE TABLE metadata (name TEXT, value TEXT)");
    db_.Run(kTilesTable);
    insert_.emplace(db_, "INSERT INTO tiles VALUES (?, ?, ?, ?)");
  }

  std::unique_ptr<TileSink> NewSink() override { return std::make_unique<Sink>(*this); }

  void Commit(const PyramidInfo& info) override {
    // Finalized first, because sqlite3_close refuses a connection that still has statements. The
    // empty insert_ also makes a later Insert throw.
    insert_.reset();
    // Built once after the inserts rather than updated for each tile; being unique, it makes the
    // commit fail if a tile was stored twice.
    db_.Run("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)");
    WriteMetadata(db_, info);
    db_.Run("COMMIT");
    // The connection must be finished with the temporary file before that file takes the target's
    // name.
    db_.Close();
    output_.Commit();
  }

 private:
  class Sink : public TileSink {
   public:
    explicit Sink(Mbtiles& output) : output_(output) {}

    void Put(const Tile& tile, const Canvas& canvas) override {
      // Encoding is done before Insert takes the lock, so threads compress in parallel.
      PutPng(tile, EncodePng(canvas, {output_.compression_, false}));
    }
    void PutPng(const Tile& tile, std::string_view png) override { output_.Insert(tile, png); }
    void Finish() override {}

   private:
    Mbtiles& output_;
  };

  void Insert(const Tile& tile, std::string_view png) {
    const std::lock_guard lock(insertLock_);
    if (!insert_) throw OutputError(output_.Target().string() + ": the tiles are already committed");
    insert_->Bind(1, tile.z);
    insert_->Bind(2, tile.x);
    // At zoom 3, row 1 from the north is stored as 8 - 1 - 1 = 6.
    insert_->Bind(3, (1 << tile.z) - 1 - tile.y);  // MBTiles counts rows from the south (TMS)
    insert_->BindBlob(4, png);
    insert_->Step();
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
  Database db_;
  std::mutex insertLock_;
  std::optional<Database::Statement> insert_;  // until the commit
};

}  // namespace

std::unique_ptr<PyramidOutput> MakeMbtiles(const PyramidSettings& settings) {
  return std::make_unique<Mbtiles>(settings);
}

}  // namespace nivra::render

/*
 * Reads a whole MBTiles file into two maps, one from tile paths to image bytes and one for the
 * metadata. ReadMbtiles runs a query for each, and Query hands every row to a callback that copies
 * it out through Text.
 */
#include "mbtiles_read.h"

#include <sqlite3.h>

#include <stdexcept>

namespace nivra::test {
namespace {

// The length comes from SQLite, so zero bytes inside an image are kept. The copy is needed because
// the pointer does not outlive the next step.
std::string Text(sqlite3_stmt* statement, int column) {
  return std::string(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                     static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

template <typename OnRow>
void Query(sqlite3* db, const char* sql, const OnRow& onRow) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("cannot query the MBTiles file: ") + sqlite3_errmsg(db));
  }
  while (sqlite3_step(statement) == SQLITE_ROW) onRow(statement);
  sqlite3_finalize(statement);
}

}  // namespace

Mbtiles ReadMbtiles(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually gives out a handle even when opening fails, so it is closed here too.
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  Mbtiles result;
  Query(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles", [&](sqlite3_stmt* row) {
    const int z = sqlite3_column_int(row, 0);
    // MBTiles counts rows from the south and the paths count from the north: at zoom 2, row 0
    // becomes 3.
    const int y = (1 << z) - 1 - sqlite3_column_int(row, 2);
    result.tiles[std::to_string(z) + "/" + std::to_string(sqlite3_column_int(row, 1)) + "/" + std::to_string(y) +
                 ".png"] = Text(row, 3);
  });
  Query(db, "SELECT name, value FROM metadata",
        [&](sqlite3_stmt* row) { result.metadata[Text(row, 0)] = Text(row, 1); });
  sqlite3_close(db);
  return result;
}

}  // namespace nivra::test

// One SQLite connection for the files this program writes (MBTiles): every
// failure becomes an OutputError naming the file.
#ifndef NIVRA_RENDER_SQLITE_DATABASE_H
#define NIVRA_RENDER_SQLITE_DATABASE_H

#include "support/output_file.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace nivra::render {

class Database {
 public:
  explicit Database(const std::string& file) : file_(file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Fail("cannot open");
    // Each file is written once, then renamed into place or thrown away:
    // a journal would protect nothing.
    Run("PRAGMA journal_mode = OFF");
    Run("PRAGMA synchronous = OFF");
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Everything written is in the file; the connection is of no further use.
  void Close() {
    if (sqlite3_close(db_) != SQLITE_OK) Fail("cannot close");
    db_ = nullptr;
  }

  void Run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail("cannot write");
  }

  // A statement run once for each set of values bound to it.
  class Statement {
   public:
    Statement(Database& db, const char* sql) : db_(db) {
      if (sqlite3_prepare_v2(db.db_, sql, -1, &statement_, nullptr) != SQLITE_OK) db.Fail("cannot write");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, int value) { sqlite3_bind_int(statement_, index, value); }
    void Bind(int index, const std::string& text) {
      sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // The bytes must stay until Step.
    void BindBlob(int index, std::string_view bytes) {
      sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
    void Step() {
      if (sqlite3_step(statement_) != SQLITE_DONE) db_.Fail("cannot write");
      sqlite3_reset(statement_);
    }

   private:
    Database& db_;
    sqlite3_stmt* statement_ = nullptr;
  };

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw OutputError(what + " " + file_ + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
  }

  std::string file_;
  sqlite3* db_ = nullptr;
};

}  // namespace nivra::render

#endif

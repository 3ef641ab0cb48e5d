#pragma once
// A prepared SQLite statement that finalizes itself; the collection's only
// way to speak to SQLite besides opening the file.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelikor::collection {

class Statement {
 public:
  // rc() says whether preparing worked.
  Statement(sqlite3* db, std::string_view sql);
  // One kept prepared (StatementCache): reset, not finalized, when done with.
  Statement(sqlite3_stmt* kept, int rc) : stmt_(kept), rc_(rc), owned_(false) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  [[nodiscard]] int rc() const { return rc_; }

  // Parameters from 1.
  Statement& Bind(int i, std::int64_t v);
  Statement& Bind(int i, std::string_view text);
  Statement& BindBlob(int i, std::span<const std::uint8_t> bytes);
  Statement& BindNull(int i);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  void Reset();

  [[nodiscard]] std::int64_t Int(int col) const;
  [[nodiscard]] std::string Text(int col) const;
  [[nodiscard]] std::vector<std::uint8_t> Blob(int col) const;
  [[nodiscard]] bool IsNull(int col) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
  bool owned_ = true;
};

// The statements a connection runs again and again, prepared once each.
class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache() { Clear(); }
  // The statement for sql on db, prepared on first use. Not for two uses at once.
  Statement Get(sqlite3* db, std::string_view sql);
  // Finalizes them all: before the connection closes.
  void Clear();

 private:
  std::vector<std::pair<std::string, sqlite3_stmt*>> kept_;
};

}  // namespace pelikor::collection

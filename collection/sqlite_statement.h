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
};

}  // namespace pelikor::collection

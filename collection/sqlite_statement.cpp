/*
 * Runs SQL through prepared statements: values are bound, Step moves to the next row, and the
 * column readers copy values out of it. A statement either owns its handle and finalizes it, or
 * borrows one that the cache keeps until Clear. When preparing fails the handle is null, and Step
 * returns the error code from that failure.
 */
#include "collection/sqlite_statement.h"

namespace pelikor::collection {

Statement::Statement(sqlite3* db, std::string_view sql) {
  rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
}

Statement::~Statement() {
  // A borrowed handle goes back rewound and without bindings, so the next Get of the same SQL
  // starts afresh.
  if (owned_) {
    sqlite3_finalize(stmt_);
  } else if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement StatementCache::Get(sqlite3* db, std::string_view sql) {
  // The text must match exactly: SQL differing by one space is prepared and kept as a separate
  // entry.
  for (const auto& [text, stmt] : kept_) {
    if (text == sql) return Statement(stmt, SQLITE_OK);
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                    nullptr);
  // A failure is not kept, so the next Get with this SQL prepares it again.
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return Statement(nullptr, rc);
  }
  kept_.emplace_back(std::string(sql), stmt);
  return Statement(stmt, SQLITE_OK);
}

void StatementCache::Clear() {
  for (auto& [text, stmt] : kept_) sqlite3_finalize(stmt);
  kept_.clear();
}

Statement& Statement::Bind(int i, std::int64_t v) {
  sqlite3_bind_int64(stmt_, i, v);
  return *this;
}

Statement& Statement::Bind(int i, std::string_view text) {
  // SQLite makes its own copy, so the caller's text may go away before Step.
  sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindBlob(int i, std::span<const std::uint8_t> bytes) {
  // A zero-length blob, not NULL, for no bytes.
  static const std::uint8_t kNothing = 0;
  sqlite3_bind_blob(stmt_, i, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int i) {
  sqlite3_bind_null(stmt_, i);
  return *this;
}

int Statement::Step() { return stmt_ ? sqlite3_step(stmt_) : rc_; }

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int col) const { return sqlite3_column_int64(stmt_, col); }

std::string Statement::Text(int col) const {
  const auto* p = sqlite3_column_text(stmt_, col);
  // Asked for after the text, since fetching that may convert the value and change its length.
  const int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::uint8_t> Statement::Blob(int col) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
  const int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

bool Statement::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

}  // namespace pelikor::collection

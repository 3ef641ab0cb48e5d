/*
 * Keeps messages, their tags, origins and search texts, and named sets of slots in one SQLite
 * file. Open finds out whether the file may be written, and Prepare checks that it is a collection
 * and brings its schema up to date before a Collection is handed out. Changes to the content go
 * through Impl::Change, which makes each one a transaction of its own or part of the one Begin
 * started. A message's search texts stand both in its row and in the search index, and the two
 * must stay equal, so a change to a name, tags or note ends by writing both anew.
 */
#include "collection/collection.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "collection/schema.h"
#include "collection/search_query.h"
#include "collection/sqlite_statement.h"
#include "collection/valid_utf8.h"
#include "core/cp1250.h"
#include "midi/sysex_check.h"
#include "slots/slot_text_codec.h"

namespace pelikor::collection {

namespace fs = std::filesystem;

using Status = Result<void, CollectionError>;

namespace {

// Used twice: as SQLite's own wait for a lock, and in Open as the time during which a busy file is
// tried again.
constexpr int kBusyTimeoutMs = 5000;
// The same character as char(31) in kEntryColumns, which joins the tags that SplitTags cuts apart
// here; change both or neither.
constexpr char kTagSeparator = '\x1f';

// The low byte of an SQLite code is its primary code, the rest tells the variety:
// SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR. Without the mask an extended code
// would fall through to kInternal.
CollectionErrc CodeOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return CollectionErrc::kCorrupt;
    case SQLITE_FULL:
      return CollectionErrc::kDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return CollectionErrc::kBusy;
    case SQLITE_READONLY:
      return CollectionErrc::kReadOnly;
    case SQLITE_IOERR:
      return CollectionErrc::kIoError;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return CollectionErrc::kCannotOpen;
    case SQLITE_NOTFOUND:
      return CollectionErrc::kNotFound;
    default:
      return CollectionErrc::kInternal;
  }
}

// A path whose state cannot be read counts as not writable, which makes Open fall back to reading
// only.
bool Writable(const fs::path& p) {
#ifdef _WIN32
  std::error_code ec;
  const auto perms = fs::status(p, ec).permissions();
  return !ec && (perms & fs::perms::owner_write) != fs::perms::none;
#else
  return ::access(p.c_str(), W_OK) == 0;
#endif
}

// The path as an SQLite URI, for the immutable fallback.
std::string FileUri(const std::string& path) {
  // In a URI '?' begins the parameters, '#' the fragment and '%' an escape, so these three are
  // written as escapes: "a#b" becomes "file:a%23b?immutable=1". Other bytes go in as they are.
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      const auto u = static_cast<unsigned char>(c);
      uri += '%';
      uri += hex[u >> 4];
      uri += hex[u & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// A view and no copy: text must outlive the use of the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Only blanks at the end go, those in front stay. A name of nothing but blanks becomes empty,
// which Merge takes as no name.
std::string TrimmedName(std::string_view cp1250) {
  std::string s(cp1250);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The form in which tags are stored: trimmed, blank ones dropped, valid UTF-8. {" b ", "a", "b", "
// "} gives {"a", "b"}.
std::vector<std::string> CleanTags(const std::vector<std::string>& tags) {
  std::vector<std::string> out;
  for (std::string t : tags) {
    const auto first = t.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    t = ValidUtf8(t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1));
    // A separator inside a tag would make SplitTags read it back as two tags.
    std::replace(t.begin(), t.end(), kTagSeparator, ' ');
    out.push_back(std::move(t));
  }
  // unique drops only equal neighbours, so the sort must come first for every repeat to go.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// An empty text means no tags, not one empty tag. The last piece has no separator after it, so the
// loop ends only once that piece is taken.
std::vector<std::string> SplitTags(const std::string& joined) {
  std::vector<std::string> out;
  if (joined.empty()) return out;
  std::size_t from = 0;
  while (true) {
    const auto cut = joined.find(kTagSeparator, from);
    out.push_back(joined.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  // group_concat promises no order; sorting gives the same order as CleanTags.
  std::sort(out.begin(), out.end());
  return out;
}

// EntryOf reads these columns by number, 0 for m.id to 12 for the joined tags, so a column added
// or moved here must be moved there too. The text ends after the table, for the caller to append
// its WHERE.
constexpr std::string_view kEntryColumns =
    "SELECT m.id, m.bytes, m.name, m.note, m.origin_kind, m.origin_file, m.origin_index, m.origin_port, "
    "m.origin_position, m.origin_when, m.added, m.last_used, "
    "(SELECT group_concat(tag, char(31)) FROM tag WHERE tag.message_id = m.id) FROM message m ";

// Copies the current row of a kEntryColumns query, so the entry stays good after the statement
// steps on or is reset. The list of origins is not filled here; Get reads that with a second
// query.
Entry EntryOf(const Statement& s) {
  Entry e;
  e.id = s.Int(0);
  e.bytes = s.Blob(1);
  const auto name = s.Blob(2);
  e.name.assign(name.begin(), name.end());
  e.note = s.Text(3);
  e.origin.kind = static_cast<OriginKind>(s.Int(4));
  e.origin.file = s.Text(5);
  e.origin.index = static_cast<int>(s.Int(6));
  e.origin.port = s.Text(7);
  e.origin.position = static_cast<int>(s.Int(8));
  e.origin.when = s.Text(9);
  e.added = s.Text(10);
  e.last_used = s.Text(11);
  e.tags = SplitTags(s.Text(12));
  return e;
}

}  // namespace

// The connection and the state that goes with it. The helpers that write expect a transaction to
// be open already, by Change or by Begin; they start none themselves.
struct Collection::Impl {
  sqlite3* db = nullptr;
  std::string path;
  bool read_only = false;
  // True from Begin to Commit or Rollback. Change does not set it for its own transaction, so a
  // body given to Change must not call Change again: that would be a second BEGIN.
  bool in_transaction = false;
  bool checked = false;  // CheckWritable found no fault

  StatementCache cache;

  ~Impl() { Close(); }
  // Cached statements belong to the connection and go first, as sqlite3_close_v2 keeps a
  // connection alive while statements on it remain. Closing with db null does nothing, so this can
  // be called before the first open and again later.
  void Close() {
    cache.Clear();
    sqlite3_close_v2(db);
    db = nullptr;
  }
  Statement Prep(std::string_view sql) { return cache.Get(db, sql); }

  CollectionError Error(CollectionErrc code, std::string detail = {}) const {
    // Closing the last connection copies the WAL's pages into the file: a
    // damaged file is left as it is, so that "not changed" stays true.
    if (code == CollectionErrc::kCorrupt && db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CollectionError e;
    e.code = code;
    e.path = path;
    e.detail = std::move(detail);
    return e;
  }
  // sqlite3_errmsg speaks of the latest call on the connection, so the error has to be built
  // before anything else runs on it, a ROLLBACK included. Without a connection the code's general
  // text must do.
  CollectionError Error(int rc) const {
    return Error(CodeOf(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }

  Status Exec(std::string_view sql) {
    // sqlite3_exec wants a terminating NUL, which a string_view does not promise. The text may
    // hold several statements; the first that fails ends the run.
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return {};
    CollectionError e = Error(CodeOf(rc), message ? message : sqlite3_errstr(rc));
    // The error holds its own copy of the message by now, so SQLite's can be freed.
    sqlite3_free(message);
    return Fail(std::move(e));
  }

  // The first column of the first row as a number.
  Result<std::int64_t, CollectionError> Number(std::string_view sql) {
    // No row at all counts as 0, not as an error.
    Statement s(db, sql);
    if (s.rc() != SQLITE_OK) return Fail(Error(s.rc()));
    const int rc = s.Step();
    if (rc == SQLITE_ROW) return s.Int(0);
    if (rc == SQLITE_DONE) return std::int64_t{0};
    return Fail(Error(rc));
  }

  // Once per connection, before its first change, outside the write lock
  // (other programs go on writing meanwhile). One fault is enough to refuse.
  Status CheckWritable() {
    if (read_only) return Fail(Error(CollectionErrc::kReadOnly));
    if (checked) return {};
    Statement check(db, "PRAGMA quick_check(1)");
    if (check.rc() != SQLITE_OK) return Fail(Error(check.rc()));
    const int rc = check.Step();
    if (rc != SQLITE_ROW) return Fail(Error(rc));
    if (check.Text(0) != "ok") return Fail(Error(CollectionErrc::kCorrupt, check.Text(0)));
    checked = true;
    return {};
  }

  // Runs body as one transaction, or inside the caller's.
  Status Change(const std::function<Status()>& body) {
    // Inside the caller's transaction a failing body is not undone here: what it wrote before the
    // fault stays until the caller commits or rolls back. Begin has already made the check that is
    // skipped.
    if (in_transaction) return body();
    if (auto e = CheckWritable(); !e) return e;
    // IMMEDIATE takes the write lock at once, so what the body reads cannot be changed by another
    // program before it writes, and a busy file shows here rather than halfway through.
    if (auto e = Exec("BEGIN IMMEDIATE"); !e) return e;
    if (auto e = body(); !e) {
      (void)Exec("ROLLBACK");
      return e;
    }
    // A COMMIT that fails, as on a busy file, can leave the transaction open; without the ROLLBACK
    // the next BEGIN would fail.
    if (auto e = Exec("COMMIT"); !e) {
      (void)Exec("ROLLBACK");
      return e;
    }
    return {};
  }

  // Runs a statement for its effect, with one step. A row coming back counts as success too and is
  // not looked at.
  Status Done(Statement& s) {
    if (s.rc() != SQLITE_OK) return Fail(Error(s.rc()));
    const int rc = s.Step();
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return {};
    return Fail(Error(rc));
  }

  // An UPDATE or DELETE that matches no row still succeeds in SQLite, so the methods that take an
  // id ask here first in order to answer kNotFound.
  Status RequireMessage(std::int64_t id) {
    Statement s = Prep("SELECT 1 FROM message WHERE id = ?");
    s.Bind(1, id);
    const int rc = s.Step();
    if (rc == SQLITE_ROW) return {};
    if (rc == SQLITE_DONE) return Fail(Error(CollectionErrc::kNotFound));
    return Fail(Error(rc));
  }

  // The index's entry of a message as the message row holds it now: taken
  // out before the row changes or goes.
  Status Unindex(std::int64_t id) {
    // The index's 'delete' command must be given exactly the texts that were indexed, or the index
    // no longer fits its content. They are read from search_text and hex, so a name, tag or note
    // changed just before does no harm as long as those two columns are still the old ones. An
    // unknown id selects nothing and deletes nothing.
    Statement del = Prep(
        "INSERT INTO message_search(message_search, rowid, search_text, hex) "
        "SELECT 'delete', id, search_text, hex FROM message WHERE id = ?");
    del.Bind(1, id);
    return Done(del);
  }

  // What message.search_text holds: the name as UTF-8, the names it was
  // found under besides, the tags, the note.
  static std::string SearchText(const std::string& name_cp1250, const std::vector<std::string>& tags,
                                const std::string& note, const std::vector<std::string>& other_names = {}) {
    // The separator keeps the end of one part and the start of the next from reading as one text.
    // The one before the note is written even when the note is empty: name "Lead" with tag "bass"
    // ends in a separator.
    std::string plain = Cp1250ToUtf8ForDisplay(name_cp1250);
    for (const auto& n : other_names) (plain += kTagSeparator) += Cp1250ToUtf8ForDisplay(n);
    for (const auto& t : tags) (plain += kTagSeparator) += t;
    (plain += kTagSeparator) += note;
    return plain;
  }

  // The index entry of a message whose row holds these texts.
  Status IndexEntry(std::int64_t id, const std::string& plain, const std::string& hex) {
    // The texts must equal the row's search_text and hex, because Unindex later takes the entry
    // out by what the row holds. The message's id serves as the rowid.
    Statement ins = Prep("INSERT INTO message_search(rowid, search_text, hex) VALUES (?, ?, ?)");
    ins.Bind(1, id).Bind(2, plain).Bind(3, hex);
    return Done(ins);
  }

  // The names the message was found under again, other than name_cp1250, in
  // the order found. The first origin's name is the message's own, which a
  // rename replaces: the old one is found no more.
  Result<std::vector<std::string>, CollectionError> OtherNames(std::int64_t id, const std::string& name_cp1250) {
    // With origins named A, B, A, B, C in this order and the present name A, the first is left out
    // by its id and the third by its name; grouping joins both Bs, and the result is B, C.
    Statement s = Prep(
        "SELECT name FROM origin WHERE message_id = ?1 AND name != ?2 "
        "AND id > (SELECT min(id) FROM origin WHERE message_id = ?1) GROUP BY name ORDER BY min(id)");
    // Bound as a blob because names are stored as blobs: SQLite never finds a text equal to a
    // blob, and != would then let the present name through.
    s.Bind(1, id).BindBlob(2, AsBytes(name_cp1250));
    std::vector<std::string> out;
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      const auto n = s.Blob(0);
      // An origin recorded without a name adds nothing to search for.
      if (!n.empty()) out.emplace_back(n.begin(), n.end());
    }
    if (rc != SQLITE_DONE) return Fail(Error(rc));
    return out;
  }

  // Records where a message was found and under which name; false when
  // that origin was known already.
  Result<bool, CollectionError> AddOrigin(std::int64_t id, const Origin& o, const std::string& name_cp1250,
                                          const std::string& now) {
    Statement ins = Prep(
        "INSERT OR IGNORE INTO origin(message_id, kind, file, file_index, port, position, seen, name, added) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ins.Bind(1, id)
        .Bind(2, static_cast<std::int64_t>(o.kind))
        .Bind(3, o.file)
        .Bind(4, std::int64_t{o.index})
        .Bind(5, o.port)
        .Bind(6, std::int64_t{o.position})
        .Bind(7, o.when)
        .BindBlob(8, AsBytes(name_cp1250))
        .Bind(9, now);
    if (auto e = Done(ins); !e) return Fail(e.error());
    // An ignored insert changes no row. The count is that of the latest insert, update or delete,
    // so it is read before any other runs.
    return sqlite3_changes(db) > 0;
  }

  // The same bytes found again: their tags, origin and (where the kept
  // message has none) name join what is kept. True when anything changed.
  Result<bool, CollectionError> Merge(std::int64_t id, const NewMessage& m, const std::string& name_cp1250) {
    // Collects whether any of the steps below changed a row, which decides about the search texts.
    // The note of m is not looked at: the kept one stays.
    bool changed = false;
    if (m.origin.kind != OriginKind::kUnknown) {
      auto added = AddOrigin(id, m.origin, name_cp1250, NowText());
      if (!added) return Fail(added.error());
      changed = *added;
    }
    Statement tag = Prep("INSERT OR IGNORE INTO tag(message_id, tag) VALUES (?, ?)");
    for (const auto& t : CleanTags(m.tags)) {
      // SQLite refuses to bind to a statement that has been stepped and not reset, so each round
      // of the loop starts with a reset.
      tag.Reset();
      tag.Bind(1, id).Bind(2, t);
      if (auto e = Done(tag); !e) return Fail(e.error());
      changed = changed || sqlite3_changes(db) > 0;
    }
    if (!name_cp1250.empty()) {
      // The condition on the empty name sits in the UPDATE itself, so a name already kept is never
      // overwritten and the change count tells whether it was filled in.
      Statement name = Prep("UPDATE message SET name = ? WHERE id = ? AND name = x''");
      name.BindBlob(1, AsBytes(name_cp1250)).Bind(2, id);
      if (auto e = Done(name); !e) return Fail(e.error());
      changed = changed || sqlite3_changes(db) > 0;
    }
    if (changed) {
      if (auto e = RefreshSearch(id); !e) return Fail(e.error());
    }
    return changed;
  }

  // The texts a search looks in, written anew into the message row and the
  // index, the old entry taken out first.
  Status Index(std::int64_t id, const std::string& name_cp1250,
                                       const std::vector<std::string>& tags, const std::string& note,
                                       const Message& bytes) {
    // This has to precede the UPDATE below, which overwrites the old texts that the index entry is
    // taken out by.
    if (auto e = Unindex(id); !e) return e;
    auto other_names = OtherNames(id, name_cp1250);
    if (!other_names) return Fail(other_names.error());
    const std::string plain = SearchText(name_cp1250, tags, note, *other_names);
    const std::string hex = FormatMessageHex(bytes, HexSpacing::kBetweenBytes);
    Statement own = Prep("UPDATE message SET search_text = ?, hex = ? WHERE id = ?");
    own.Bind(1, plain).Bind(2, hex).Bind(3, id);
    if (auto e = Done(own); !e) return e;
    // The same two strings just written to the row, so that row and index agree.
    return IndexEntry(id, plain, hex);
  }

  // The same from what the tables hold now.
  Status RefreshSearch(std::int64_t id) {
    Statement read = Prep(std::string(kEntryColumns) + "WHERE m.id = ?");
    read.Bind(1, id);
    const int rc = read.Step();
    // A message that is gone has nothing to index; callers that must report it use RequireMessage.
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return Fail(Error(rc));
    const Entry e = EntryOf(read);
    // Ends the read of the row before Index updates that row. The entry holds copies, so nothing
    // is lost.
    read.Reset();
    return Index(id, e.name, e.tags, e.note, e.bytes);
  }

  // Replaces the whole set of tags, an empty list taking all away. The search texts still hold the
  // old tags afterwards; the caller refreshes them.
  Status WriteTags(std::int64_t id, const std::vector<std::string>& tags) {
    Statement del = Prep("DELETE FROM tag WHERE message_id = ?");
    del.Bind(1, id);
    if (auto e = Done(del); !e) return e;
    Statement ins = Prep("INSERT INTO tag(message_id, tag) VALUES (?, ?)");
    for (const auto& t : CleanTags(tags)) {
      ins.Reset();
      ins.Bind(1, id).Bind(2, t);
      if (auto e = Done(ins); !e) return e;
    }
    return {};
  }

  Status Prepare(const OpenOptions& options);
};

// Works in a fixed order: look at the header, refuse what is foreign or newer, then check for
// damage, and only then write. It is run anew for each connection Open tries, so the settings made
// here must not rely on an earlier try.
Status Collection::Impl::Prepare(const OpenOptions& options) {
  // Set first, so that reading the header already waits for a lock held by another program.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Functions are registered per connection, so every newly opened one needs them.
  if (const int rc = RegisterSearchFunctions(db); rc != SQLITE_OK) return Fail(Error(rc));
  // Reading the header tells an SQLite file from anything else. One
  // statement, one snapshot: another program may be creating the file.
  std::int64_t app = 0, version = 0, tables = 0;
  {
    Statement head(db,
                   "SELECT (SELECT application_id FROM pragma_application_id), "
                   "(SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)");
    if (head.rc() != SQLITE_OK) return Fail(Error(head.rc()));
    const int rc = head.Step();
    if (rc != SQLITE_ROW) return Fail(Error(rc));
    app = head.Int(0);
    version = head.Int(1);
    tables = head.Int(2);
  }
  // Nothing set and no tables: a file just created, or an empty one. Another program's database
  // that left its id at 0 still has tables, so 0, 0 and 3 tables is refused below and not taken
  // over.
  const bool fresh = app == 0 && version == 0 && tables == 0;
  if (!fresh && app != kApplicationId) return Fail(Error(CollectionErrc::kNotCollection));
  if (version > kSchemaVersion) {
    CollectionError e = Error(CollectionErrc::kNewerVersion);
    e.version = static_cast<int>(version);
    return Fail(std::move(e));
  }
  // Reading only, the schema cannot be brought up to date, so an older one is refused and the
  // settings for writing below are left out.
  if (read_only) {
    if (version < kSchemaVersion) return Fail(Error(CollectionErrc::kReadOnly, "schema needs updating"));
    return {};
  }
  // A file not yet in WAL mode has its header rewritten by the switch: a
  // damaged one must be found before that, and left as it is.
  std::string journal;
  {
    Statement mode(db, "PRAGMA journal_mode");
    const int rc = mode.Step();
    if (rc != SQLITE_ROW) return Fail(Error(rc));
    journal = mode.Text(0);
  }
  // A file without content needs no search for damage. The assignment also clears what an earlier
  // try in Open may have left.
  checked = fresh;
  // WAL mode is stored in the file, so the switch and the check before it happen only for a file
  // that is not in it yet. CheckWritable remembers its result, and the later call costs nothing.
  if (journal != "wal") {
    if (auto e = CheckWritable(); !e) return e;
    if (auto e = Exec("PRAGMA journal_mode = WAL"); !e) return e;
  }
  // In WAL mode a commit survives a killed program either way; NORMAL
  // leaves out the sync per commit that only a power cut would need.
  if (auto e = Exec("PRAGMA synchronous = NORMAL"); !e) return e;
  // SQLite leaves foreign keys unenforced unless each connection asks, and ignores the request
  // inside a transaction, so it comes before the BEGIN below. Remove, SaveSet and RemoveSet delete
  // only the message or slot_set row themselves.
  if (auto e = Exec("PRAGMA foreign_keys = ON"); !e) return e;
  // Zero or less leaves SQLite's own limit. A file that would outgrow the limit fails with
  // SQLITE_FULL, which callers see as kDiskFull.
  if (options.max_pages > 0) {
    if (auto e = Exec("PRAGMA max_page_count = " + std::to_string(options.max_pages)); !e) return e;
  }
  if (version == kSchemaVersion) return {};
  // Another program may be doing the same: the version is read again under the lock.
  if (auto e = CheckWritable(); !e) return e;
  if (auto e = Exec("BEGIN IMMEDIATE"); !e) return e;
  auto again = Number("PRAGMA user_version");
  if (!again) {
    (void)Exec("ROLLBACK");
    return Fail(again.error());
  }
  const auto migrations = Migrations();
  // The step at index v leads on from version v. If 0 was read at first but another program had
  // reached 2 by the time the lock was taken, the loop begins with migrations[2].
  for (auto v = static_cast<std::size_t>(*again); v < migrations.size(); ++v) {
    if (auto e = Exec(migrations[v]); !e) {
      (void)Exec("ROLLBACK");
      return e;
    }
  }
  // Both numbers are part of the same transaction as the migrations, so a program killed halfway
  // leaves the old schema with its old version, never a mixture.
  if (auto e = Exec("PRAGMA application_id = " + std::to_string(kApplicationId) +
                    "; PRAGMA user_version = " + std::to_string(kSchemaVersion));
      !e) {
    (void)Exec("ROLLBACK");
    return e;
  }
  if (auto e = Exec("COMMIT"); !e) {
    (void)Exec("ROLLBACK");
    return e;
  }
  return {};
}

// Tries the file for writing where its permissions allow, otherwise for reading, and returns a
// Collection only once Prepare has succeeded. On each failure the Impl goes out of scope and
// closes the connection.
Result<Collection, CollectionError> Collection::Open(const std::string& path, OpenOptions options) {
  // SQLite counts every allocation under one lock for sqlite3_memory_used(),
  // which nothing here asks: a search of thousands of rows paid for it. Only
  // possible before SQLite's first use in the process; refused harmlessly after.
  static const int unmetered = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)unmetered;
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  if (path.empty()) return Fail(impl->Error(CollectionErrc::kCannotOpen, "no path"));
  std::error_code ec;
  const fs::path file(path);
  const bool exists = fs::exists(file, ec);
  if (exists && fs::is_directory(file, ec)) return Fail(impl->Error(CollectionErrc::kCannotOpen, "a folder"));
  // A bare file name has no parent path; its folder is the current one.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!exists) {
    if (options.read_only) return Fail(impl->Error(CollectionErrc::kCannotOpen, "no such file"));
    // The result is not looked at: if the folder is still missing, opening the file fails and
    // reports it.
    fs::create_directories(folder, ec);
  }
  // WAL needs its side files beside the file: an unwritable folder reads only.
  impl->read_only = options.read_only || (exists && (!Writable(file) || !Writable(folder)));
  const int flags = impl->read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // Another program may hold the file for a moment as it opens or creates
  // it (switching to WAL takes the whole file): tried again for as long as
  // the busy time-out would wait.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  Status prepared;
  while (true) {
    // SQLite may hand out a connection even when opening fails, and that has to be closed as well
    // before the next try.
    impl->Close();
    // With NOMUTEX SQLite does not guard the connection itself: a Collection must not be used by
    // two threads at the same time.
    const int rc = sqlite3_open_v2(path.c_str(), &impl->db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    prepared = rc == SQLITE_OK ? impl->Prepare(options) : Status(Fail(impl->Error(rc)));
    // Only a busy file is worth another try. The deadline is looked at between tries, so one begun
    // just before it may still wait out its own busy time-out.
    if (prepared || prepared.error().code != CollectionErrc::kBusy || std::chrono::steady_clock::now() > give_up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!prepared && impl->read_only &&
      (prepared.error().code == CollectionErrc::kCannotOpen || prepared.error().code == CollectionErrc::kReadOnly)) {
    // A WAL file whose side files this user cannot make or share: read as
    // it stands, as SQLite's "immutable" file.
    impl->Close();
    // An immutable file is read without locks and without watching for changes by others, so this
    // comes only after the ordinary way has failed, and only for reading.
    const int rc = sqlite3_open_v2(FileUri(path).c_str(), &impl->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    prepared = rc == SQLITE_OK ? impl->Prepare(options) : Status(Fail(impl->Error(rc)));
  }
  if (!prepared) return Fail(prepared.error());
  return Collection(std::move(impl));
}

Collection::Collection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because the unique_ptr has to be able to destroy it.
Collection::Collection(Collection&&) noexcept = default;
Collection& Collection::operator=(Collection&&) noexcept = default;
Collection::~Collection() {
  // A Collection that was moved from has no impl_. A transaction nobody committed is undone.
  if (impl_ && impl_->in_transaction) Rollback();
}

const std::string& Collection::path() const { return impl_->path; }
bool Collection::read_only() const { return impl_->read_only; }

// A message is known by its bytes: the same bytes again are merged into the entry there is, under
// its id, and is_new is set only for a new row. Bytes and name are judged before the write lock is
// taken.
Result<Added, CollectionError> Collection::Add(const NewMessage& message) {
  if (!midi::IsWholeSysex(message.bytes, kMaxMessageBytes)) return Fail(impl_->Error(CollectionErrc::kBadMessage));
  const std::string name = TrimmedName(message.name);
  if (!DescriptionField(name)) return Fail(impl_->Error(CollectionErrc::kBadName));
  Added added;
  auto changed = impl_->Change([&]() -> Status {
    // Looked up inside the transaction, so no other program can add the same bytes between this
    // question and the insert.
    Statement find = impl_->Prep("SELECT id FROM message WHERE bytes = ?");
    find.BindBlob(1, message.bytes);
    const int rc = find.Step();
    if (rc == SQLITE_ROW) {
      added.id = find.Int(0);
      // The lookup is ended before Merge writes to the table it reads.
      find.Reset();
      auto merged = impl_->Merge(added.id, message, name);
      if (!merged) return Fail(merged.error());
      return {};
    }
    if (rc != SQLITE_DONE) return Fail(impl_->Error(rc));
    const auto tags = CleanTags(message.tags);
    const std::string now = NowText();
    // A new message has been found once only, so there are no other names to pass.
    const std::string plain = Impl::SearchText(name, tags, message.note);
    const std::string hex = FormatMessageHex(message.bytes, HexSpacing::kBetweenBytes);
    Statement ins = impl_->Prep(
        "INSERT INTO message(bytes, name, note, origin_kind, origin_file, origin_index, origin_port, "
        "origin_position, origin_when, added, search_text, hex) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const Origin& o = message.origin;
    ins.BindBlob(1, message.bytes)
        .BindBlob(2, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()))
        .Bind(3, message.note)
        .Bind(4, static_cast<std::int64_t>(o.kind))
        .Bind(5, o.file)
        .Bind(6, std::int64_t{o.index})
        .Bind(7, o.port)
        .Bind(8, std::int64_t{o.position})
        .Bind(9, o.when)
        .Bind(10, now)
        .Bind(11, plain)
        .Bind(12, hex);
    if (auto e = impl_->Done(ins); !e) return e;
    // Read before the tags, the origin and the index entry go in, since inserts into those tables
    // can replace the last rowid.
    added.id = sqlite3_last_insert_rowid(impl_->db);
    added.is_new = true;
    Statement tag = impl_->Prep("INSERT INTO tag(message_id, tag) VALUES (?, ?)");
    for (const auto& t : tags) {
      tag.Reset();
      tag.Bind(1, added.id).Bind(2, t);
      if (auto e = impl_->Done(tag); !e) return e;
    }
    // Recorded even when its kind is unknown, unlike in Merge: OtherNames takes the first origin
    // for the message's own and would otherwise pass over a later one.
    if (auto origin = impl_->AddOrigin(added.id, o, name, now); !origin) return Fail(origin.error());
    // Not Index: there is no old entry to take out, and the row already holds both texts.
    return impl_->IndexEntry(added.id, plain, hex);
  });
  if (!changed) return Fail(changed.error());
  return added;
}

// Bytes that are not in the collection are no error but an empty optional, unlike an unknown id in
// Get.
Result<std::optional<std::int64_t>, CollectionError> Collection::IdOf(const Message& bytes) {
  Statement find = impl_->Prep("SELECT id FROM message WHERE bytes = ?");
  find.BindBlob(1, bytes);
  const int rc = find.Step();
  if (rc == SQLITE_ROW) return std::optional<std::int64_t>(find.Int(0));
  if (rc == SQLITE_DONE) return std::optional<std::int64_t>();
  return Fail(impl_->Error(rc));
}

Result<Entry, CollectionError> Collection::Get(std::int64_t id) {
  Statement s = impl_->Prep(std::string(kEntryColumns) + "WHERE m.id = ?");
  s.Bind(1, id);
  int rc = s.Step();
  if (rc == SQLITE_DONE) return Fail(impl_->Error(CollectionErrc::kNotFound));
  if (rc != SQLITE_ROW) return Fail(impl_->Error(rc));
  Entry e = EntryOf(s);
  s.Reset();
  Statement o = impl_->Prep(
      "SELECT kind, file, file_index, port, position, seen, name, added FROM origin WHERE message_id = ? ORDER BY id");
  o.Bind(1, id);
  // In the order they were recorded, so the origin the message was first added with comes first.
  while ((rc = o.Step()) == SQLITE_ROW) {
    const auto name = o.Blob(6);
    e.origins.push_back({{static_cast<OriginKind>(o.Int(0)), o.Text(1), static_cast<int>(o.Int(2)), o.Text(3),
                          static_cast<int>(o.Int(4)), o.Text(5)},
                         std::string(name.begin(), name.end()),
                         o.Text(7)});
  }
  if (rc != SQLITE_DONE) return Fail(impl_->Error(rc));
  return e;
}

// Holds every match in memory at once; ForEach hands them over one by one.
Result<std::vector<Entry>, CollectionError> Collection::Find(const Query& query) {
  std::vector<Entry> out;
  if (auto e = ForEach(query,
                       [&](const Entry& entry) {
                         out.push_back(entry);
                         return true;
                       });
      !e)
    return Fail(e.error());
  return out;
}

// Newest first, by falling id. Each entry lives only for the duration of its visit call, so a
// visitor that wants to keep it must copy it, as Find does.
Status Collection::ForEach(const Query& query, const std::function<bool(const Entry&)>& visit) {
  const SearchSql where = BuildSearch(query.text);
  std::string sql(kEntryColumns);
  // BuildSearch has to give a condition even for an empty query text, because WHERE is written
  // regardless.
  sql += "WHERE " + where.where;
  if (query.tag) sql += " AND m.id IN (SELECT message_id FROM tag WHERE tag = ?)";
  sql += " ORDER BY m.id DESC";
  if (query.limit > 0) sql += " LIMIT " + std::to_string(query.limit);
  Statement s(impl_->db, sql);
  if (s.rc() != SQLITE_OK) return Fail(impl_->Error(s.rc()));
  // The placeholders are numbered from 1 in the order the SQL was put together, those of the
  // search first: after two of them the tag is bound as 3.
  int at = 1;
  for (const auto& p : where.params) s.Bind(at++, p);
  if (query.tag) s.Bind(at++, *query.tag);
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    // A visitor that has seen enough returns false, which ends the search as a success.
    if (!visit(EntryOf(s))) return {};
  }
  if (rc != SQLITE_DONE) return Fail(impl_->Error(rc));
  return {};
}

Result<int, CollectionError> Collection::Count() {
  auto n = impl_->Number("SELECT count(*) FROM message");
  if (!n) return Fail(n.error());
  return static_cast<int>(*n);
}

Result<std::vector<std::string>, CollectionError> Collection::Tags() {
  Statement s = impl_->Prep("SELECT DISTINCT tag FROM tag ORDER BY tag");
  std::vector<std::string> out;
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) out.push_back(s.Text(0));
  if (rc != SQLITE_DONE) return Fail(impl_->Error(rc));
  return out;
}

// The old name is no longer found afterwards unless a later origin carries it: with origins A, B,
// A and the new name C, both B and A stay searchable through OtherNames.
Status Collection::Rename(std::int64_t id, std::string_view name) {
  const std::string trimmed = TrimmedName(name);
  if (!DescriptionField(trimmed)) return Fail(impl_->Error(CollectionErrc::kBadName));
  return impl_->Change([&]() -> Status {
    if (auto e = impl_->RequireMessage(id); !e) return e;
    Statement s = impl_->Prep("UPDATE message SET name = ? WHERE id = ?");
    s.BindBlob(1, std::span(reinterpret_cast<const std::uint8_t*>(trimmed.data()), trimmed.size())).Bind(2, id);
    if (auto e = impl_->Done(s); !e) return e;
    return impl_->RefreshSearch(id);
  });
}

// The given tags replace all the message had; nothing is merged as it is in Add.
Status Collection::SetTags(std::int64_t id, const std::vector<std::string>& tags) {
  return impl_->Change([&]() -> Status {
    if (auto e = impl_->RequireMessage(id); !e) return e;
    if (auto e = impl_->WriteTags(id, tags); !e) return e;
    return impl_->RefreshSearch(id);
  });
}

Status Collection::SetNote(std::int64_t id, std::string_view note) {
  return impl_->Change([&]() -> Status {
    if (auto e = impl_->RequireMessage(id); !e) return e;
    Statement s = impl_->Prep("UPDATE message SET note = ? WHERE id = ?");
    s.Bind(1, note).Bind(2, id);
    if (auto e = impl_->Done(s); !e) return e;
    return impl_->RefreshSearch(id);
  });
}

Status Collection::Remove(std::int64_t id) {
  return impl_->Change([&]() -> Status {
    if (auto e = impl_->RequireMessage(id); !e) return e;
    // Must come before the DELETE: the index entry can only be taken out by the texts in the row.
    if (auto e = impl_->Unindex(id); !e) return e;
    Statement s = impl_->Prep("DELETE FROM message WHERE id = ?");
    s.Bind(1, id);
    return impl_->Done(s);
  });
}

// The time of use is in none of the search texts, so the index is left alone.
Status Collection::MarkUsed(std::int64_t id) {
  return impl_->Change([&]() -> Status {
    if (auto e = impl_->RequireMessage(id); !e) return e;
    Statement s = impl_->Prep("UPDATE message SET last_used = ? WHERE id = ?");
    s.Bind(1, NowText()).Bind(2, id);
    return impl_->Done(s);
  });
}

Result<std::vector<SetSummary>, CollectionError> Collection::Sets() {
  Statement s = impl_->Prep("SELECT name, saved FROM slot_set ORDER BY name");
  std::vector<SetSummary> out;
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) out.push_back({s.Text(0), s.Text(1)});
  if (rc != SQLITE_DONE) return Fail(impl_->Error(rc));
  return out;
}

Result<SlotSet, CollectionError> Collection::GetSet(std::string_view name) {
  Statement head = impl_->Prep("SELECT id, name, saved FROM slot_set WHERE name = ?");
  head.Bind(1, name);
  int rc = head.Step();
  if (rc == SQLITE_DONE) return Fail(impl_->Error(CollectionErrc::kNotFound));
  if (rc != SQLITE_ROW) return Fail(impl_->Error(rc));
  SlotSet set;
  set.name = head.Text(1);
  set.saved = head.Text(2);
  // The result has kSetSlots images in every case; a position without a row keeps an empty one.
  set.images.resize(kSetSlots);
  Statement slots = impl_->Prep("SELECT position, description, message FROM set_slot WHERE set_id = ?");
  slots.Bind(1, head.Int(0));
  while ((rc = slots.Step()) == SQLITE_ROW) {
    const auto pos = slots.Int(0);
    // A position from the file is used as an index below, so one outside the set is skipped.
    if (pos < 0 || pos >= kSetSlots) continue;
    const auto d = slots.Blob(1);
    set.images[static_cast<std::size_t>(pos)] = SlotImage{std::string(d.begin(), d.end()), slots.Blob(2)};
  }
  if (rc != SQLITE_DONE) return Fail(impl_->Error(rc));
  return set;
}

Status Collection::SaveSet(std::string_view name, const std::vector<SlotImage>& images) {
  // A set is saved whole: there must be an image for every position, the empty ones included.
  // Messages are tested for length only, not for being whole sysex as in Add.
  if (name.empty() || images.size() != static_cast<std::size_t>(kSetSlots)) return Fail(impl_->Error(CollectionErrc::kBadSet));
  for (const auto& s : images) {
    if (s.message.size() > kMaxMessageBytes) return Fail(impl_->Error(CollectionErrc::kBadSet));
  }
  return impl_->Change([&]() -> Status {
    // A set of the same name is replaced. Finding none to delete is no error here, and a fault
    // further down brings the old one back with the rollback of Change.
    Statement del = impl_->Prep("DELETE FROM slot_set WHERE name = ?");
    del.Bind(1, name);
    if (auto e = impl_->Done(del); !e) return e;
    Statement head = impl_->Prep("INSERT INTO slot_set(name, saved) VALUES (?, ?)");
    head.Bind(1, name).Bind(2, NowText());
    if (auto e = impl_->Done(head); !e) return e;
    // Taken before the slots go in, as their inserts can replace the last rowid.
    const auto set_id = sqlite3_last_insert_rowid(impl_->db);
    Statement ins = impl_->Prep("INSERT INTO set_slot(set_id, position, description, message) VALUES (?, ?, ?, ?)");
    for (int pos = 0; pos < kSetSlots; ++pos) {
      const SlotImage& s = images[static_cast<std::size_t>(pos)];
      ins.Reset();
      ins.Bind(1, set_id)
          .Bind(2, std::int64_t{pos})
          .BindBlob(3, std::span(reinterpret_cast<const std::uint8_t*>(s.description.data()), s.description.size()))
          .BindBlob(4, s.message);
      if (auto e = impl_->Done(ins); !e) return e;
    }
    return {};
  });
}

Status Collection::RemoveSet(std::string_view name) {
  return impl_->Change([&]() -> Status {
    Statement del = impl_->Prep("DELETE FROM slot_set WHERE name = ?");
    del.Bind(1, name);
    if (auto e = impl_->Done(del); !e) return e;
    // A DELETE that matches nothing succeeds, so the count of deleted rows tells an unknown name.
    if (sqlite3_changes(impl_->db) == 0) return Fail(impl_->Error(CollectionErrc::kNotFound));
    return {};
  });
}

Status Collection::CheckWritable() { return impl_->CheckWritable(); }

// Makes the changes that follow one transaction: they skip the check and the BEGIN of their own
// until Commit or Rollback. The check runs before the lock is taken, so others can go on writing
// meanwhile.
Status Collection::Begin() {
  if (impl_->in_transaction) return Fail(impl_->Error(CollectionErrc::kInternal, "nested transaction"));
  if (auto e = impl_->CheckWritable(); !e) return e;
  if (auto e = impl_->Exec("BEGIN IMMEDIATE"); !e) return e;
  impl_->in_transaction = true;
  return {};
}

Status Collection::Commit() {
  if (!impl_->in_transaction) return Fail(impl_->Error(CollectionErrc::kInternal, "no transaction"));
  // The error is kept before the ROLLBACK runs. Whether or not the COMMIT succeeded, the
  // transaction is over afterwards and Begin may be called again.
  auto e = impl_->Exec("COMMIT");
  if (!e) (void)impl_->Exec("ROLLBACK");
  impl_->in_transaction = false;
  return e;
}

// Does nothing without a transaction, so it can be called after a Commit, failed or not.
void Collection::Rollback() {
  if (!impl_->in_transaction) return;
  (void)impl_->Exec("ROLLBACK");
  impl_->in_transaction = false;
}

// An unset variable and an empty one count alike. When no folder can be told the path is empty,
// which Open refuses with "no path".
std::string DefaultCollectionPath() {
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
#ifdef _WIN32
  const std::string app = env("APPDATA");
  return app.empty() ? std::string() : (fs::path(app) / "pelikor" / "sbirka.sqlite").string();
#else
  const std::string data = env("XDG_DATA_HOME");
  // A relative value is ignored, as the base directory rules say.
  if (!data.empty() && fs::path(data).is_absolute()) return (fs::path(data) / "pelikor" / "sbirka.sqlite").string();
  // With HOME as /home/u this gives /home/u/.local/share/pelikor/sbirka.sqlite.
  const std::string home = env("HOME");
  return home.empty() ? std::string() : (fs::path(home) / ".local" / "share" / "pelikor" / "sbirka.sqlite").string();
#endif
}

// UTC in a fixed width, so that comparing two such texts compares their times. The text takes 20
// characters and its NUL, which fits the buffer.
std::string NowText() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace pelikor::collection

#pragma once
// The collection (sbírka): every short SysEx message a musician owns, with a
// name ready to be a slot description, tags, a note and where it came from,
// and named sets of all 64 slots. One SQLite file; several programs may hold
// it open at once (WAL, a busy time-out), each change is one transaction.
//
// A Collection is one connection: use it from one thread at a time. Opening
// it is cheap; each worker thread may open its own.
//
// Texts: names are Windows-1250 bytes (as a slot description, without the
// padding spaces); tags, notes, file names, ports and search text are UTF-8.
// Times are UTC, "2026-12-21T20:00:00Z".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "slots/slot_cells.h"

namespace pelikor::collection {

// The schema this build writes; a file of a higher version is refused.
inline constexpr int kSchemaVersion = 2;
// A set holds this many slots, positions 0-63.
inline constexpr int kSetSlots = 64;
// The longest message and name kept.
inline constexpr std::size_t kMaxMessageBytes = 16;
inline constexpr std::size_t kMaxNameChars = 16;

enum class CollectionErrc {
  kCannotOpen,    // the file or its folder could not be opened or created (detail: SQLite's words)
  kCorrupt,       // not an SQLite file, or a damaged one; never written to (nor checkpointed into on closing)
  kNotCollection, // an SQLite file of another program; never written to
  kNewerVersion,  // written by a newer Pelikor (version: the file's schema); never written to
  kReadOnly,      // a change asked of a collection opened read-only
  kBusy,          // another program held the file locked past the time-out
  kDiskFull,      // the disk (or the file's size limit) is full; the change was not made
  kIoError,       // the system failed to read or write the file
  kNotFound,      // no message with that id, or no set of that name
  kBadMessage,    // not one whole SysEx message of at most 16 bytes
  kBadName,       // over 16 characters, or a control character
  kBadSet,        // a set without exactly 64 slots, or with an empty name
  kInternal,      // anything else SQLite reported (detail)
};

struct CollectionError {
  CollectionErrc code = CollectionErrc::kInternal;
  std::string path;    // the collection file concerned
  std::string detail;  // SQLite's own words, for the curious; never compared
  int version = 0;     // kNewerVersion: the file's schema version
};

enum class OriginKind {
  kUnknown,
  kFile,        // file: the path; index: the message's place in it, from 0
  kMidi,        // port: the MIDI input; when: the capture's time
  kDeviceSlot,  // position: the slot, 0-63; when: the day it was read
  kLibraryTable,  // position: a row of the library window's table not yet written to the device; when: the day
};

struct Origin {
  OriginKind kind = OriginKind::kUnknown;
  std::string file;
  int index = -1;
  std::string port;
  int position = -1;
  std::string when;
  friend bool operator==(const Origin&, const Origin&) = default;
};

// One place a message was found, with the name it had there.
struct NamedOrigin {
  Origin origin;
  std::string name;   // Windows-1250, as NewMessage::name
  std::string added;  // when it was found there
  friend bool operator==(const NamedOrigin&, const NamedOrigin&) = default;
};

// What is added.
struct NewMessage {
  Message bytes;
  std::string name;  // Windows-1250, at most 16 characters; trailing spaces are dropped
  std::vector<std::string> tags;
  std::string note;
  Origin origin;
};

struct Entry {
  std::int64_t id = 0;
  Message bytes;
  std::string name;               // Windows-1250, without padding
  std::vector<std::string> tags;  // sorted
  std::string note;
  Origin origin;  // where it was first found
  std::string added;
  std::string last_used;  // empty: never
  // Every place it was found, the first first (Get fills it; Find leaves it
  // empty).
  std::vector<NamedOrigin> origins;
};

struct Added {
  std::int64_t id = 0;
  bool is_new = false;  // false: the bytes were there already (id is theirs)
};

struct Query {
  // Hex byte pairs ("7E 7F", "7e7f"): messages holding that run of bytes,
  // or with the text in the name, a tag or the note. Any other text: words,
  // each of which must be found (as part of a word) in the name, a tag or
  // the note, or as hex pairs in the bytes. Letters of either case, of any
  // script, words of any length; diacritics count ("r" is not "ř"). Empty:
  // every message.
  std::string text;
  std::optional<std::string> tag;  // only messages with exactly this tag (case as stored)
  int limit = 0;                   // at most this many, newest first; 0: all
};

struct SetSummary {
  std::string name;
  std::string saved;
};

struct SlotSet {
  std::string name;
  std::string saved;
  std::vector<SlotImage> images;  // 64: description (16 bytes, Windows-1250) and message
};

struct OpenOptions {
  bool read_only = false;  // never write; a file that cannot be written is opened so anyway
  // For tests of a full disk: the file may not grow past this many pages
  // (SQLite's max_page_count); 0: no limit.
  int max_pages = 0;
};

class Collection {
 public:
  // Opens the file, creating it (and its folder) when missing, and brings an
  // older schema up to kSchemaVersion. A file that exists but cannot be
  // written is opened read-only (read_only() says so). kCorrupt,
  // kNotCollection and kNewerVersion leave the file as it was.
  [[nodiscard]] static Result<Collection, CollectionError> Open(const std::string& path, OpenOptions options = {});

  Collection(Collection&&) noexcept;
  Collection& operator=(Collection&&) noexcept;
  ~Collection();

  [[nodiscard]] const std::string& path() const;
  [[nodiscard]] bool read_only() const;

  // Adds the message (kBadMessage, kBadName), or gives the id of the same
  // bytes already kept; those gain the message's tags and its origin (with
  // its name), and its name when theirs is empty, so that a search finds
  // them by any name they were found under. The same origin twice is kept
  // once: an import done again changes nothing.
  [[nodiscard]] Result<Added, CollectionError> Add(const NewMessage& message);
  // The id of these bytes, if kept.
  [[nodiscard]] Result<std::optional<std::int64_t>, CollectionError> IdOf(const Message& bytes);
  [[nodiscard]] Result<Entry, CollectionError> Get(std::int64_t id);
  [[nodiscard]] Result<std::vector<Entry>, CollectionError> Find(const Query& query);
  // The same entries one at a time, as they are read, for lists too long
  // to hold at once; each stays valid only during its call. visit returning
  // false stops early. ok: done (or stopped).
  [[nodiscard]] Result<void, CollectionError> ForEach(const Query& query,
                                                      const std::function<bool(const Entry&)>& visit);
  [[nodiscard]] Result<int, CollectionError> Count();
  // Every tag in use, sorted.
  [[nodiscard]] Result<std::vector<std::string>, CollectionError> Tags();

  // Each a single change; kNotFound for an unknown id.
  [[nodiscard]] Result<void, CollectionError> Rename(std::int64_t id, std::string_view name);
  [[nodiscard]] Result<void, CollectionError> SetTags(std::int64_t id, const std::vector<std::string>& tags);
  [[nodiscard]] Result<void, CollectionError> SetNote(std::int64_t id, std::string_view note);
  [[nodiscard]] Result<void, CollectionError> Remove(std::int64_t id);
  // Records that it was sent or written now.
  [[nodiscard]] Result<void, CollectionError> MarkUsed(std::int64_t id);

  // Sets, by name; saving a name that exists replaces that set.
  [[nodiscard]] Result<std::vector<SetSummary>, CollectionError> Sets();
  [[nodiscard]] Result<SlotSet, CollectionError> GetSet(std::string_view name);
  [[nodiscard]] Result<void, CollectionError> SaveSet(std::string_view name, const std::vector<SlotImage>& images);
  [[nodiscard]] Result<void, CollectionError> RemoveSet(std::string_view name);

  // Whether a change can be made now: kReadOnly, or kCorrupt when the file
  // is damaged. Every change asks it first; before a connection's first
  // change it reads every page of the file once (SQLite's quick_check,
  // about as long as reading the file), so that nothing is ever written to
  // a damaged one. For a program to ask before slow work that ends in a change.
  [[nodiscard]] Result<void, CollectionError> CheckWritable();

  // Several changes as one transaction (the import's one file): Begin, the
  // changes, then Commit; a Collection destroyed or a Rollback before
  // Commit keeps none of them. No nesting.
  [[nodiscard]] Result<void, CollectionError> Begin();
  [[nodiscard]] Result<void, CollectionError> Commit();
  void Rollback();

  struct Impl;

 private:
  explicit Collection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/pelikor/sbirka.sqlite (a relative XDG_DATA_HOME is ignored),
// else ~/.local/share/pelikor/sbirka.sqlite; on Windows %APPDATA%\pelikor.
// Empty when no home is known.
[[nodiscard]] std::string DefaultCollectionPath();

// Now, as the collection writes times.
[[nodiscard]] std::string NowText();

}  // namespace pelikor::collection

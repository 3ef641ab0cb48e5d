#include "collection/schema.h"

#include <array>

#include "collection/collection.h"

namespace pelikor::collection {

namespace {

// Names are Windows-1250 blobs as a slot holds them. message.search_text
// holds the name as UTF-8, the tags and the note; message.hex the bytes as
// spaced hex. A trigram index over those two (its content is the message
// table's own, so a change writes few pages) finds any part of any of them;
// words too short for trigrams are found by a plain scan of the columns.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE message (
  id INTEGER PRIMARY KEY,
  bytes BLOB NOT NULL UNIQUE,
  name BLOB NOT NULL,
  note TEXT NOT NULL DEFAULT '',
  origin_kind INTEGER NOT NULL DEFAULT 0,
  origin_file TEXT NOT NULL DEFAULT '',
  origin_index INTEGER NOT NULL DEFAULT -1,
  origin_port TEXT NOT NULL DEFAULT '',
  origin_position INTEGER NOT NULL DEFAULT -1,
  origin_when TEXT NOT NULL DEFAULT '',
  added TEXT NOT NULL,
  last_used TEXT NOT NULL DEFAULT '',
  search_text TEXT NOT NULL DEFAULT '',
  hex TEXT NOT NULL DEFAULT ''
);
CREATE TABLE tag (
  message_id INTEGER NOT NULL REFERENCES message(id) ON DELETE CASCADE,
  tag TEXT NOT NULL,
  PRIMARY KEY (message_id, tag)
) WITHOUT ROWID;
CREATE INDEX tag_by_name ON tag(tag, message_id);
CREATE TABLE slot_set (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  saved TEXT NOT NULL
);
CREATE TABLE set_slot (
  set_id INTEGER NOT NULL REFERENCES slot_set(id) ON DELETE CASCADE,
  position INTEGER NOT NULL CHECK (position BETWEEN 0 AND 63),
  description BLOB NOT NULL,
  message BLOB NOT NULL,
  PRIMARY KEY (set_id, position)
) WITHOUT ROWID;
CREATE VIRTUAL TABLE message_search USING fts5(search_text, hex, content = 'message', content_rowid = 'id',
                                               columnsize = 0, tokenize = 'trigram');
)sql";

// Every place a message was found, with the name it had there: the same
// bytes found again add a row here, not a message. The message row's own
// origin columns keep the first, as version 1 wrote it; the rows made here
// from them keep each message's origin.
constexpr std::string_view kVersion2 = R"sql(
CREATE TABLE origin (
  id INTEGER PRIMARY KEY,
  message_id INTEGER NOT NULL REFERENCES message(id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  file TEXT NOT NULL DEFAULT '',
  file_index INTEGER NOT NULL DEFAULT -1,
  port TEXT NOT NULL DEFAULT '',
  position INTEGER NOT NULL DEFAULT -1,
  seen TEXT NOT NULL DEFAULT '',
  name BLOB NOT NULL,
  added TEXT NOT NULL,
  UNIQUE (message_id, kind, file, file_index, port, position, seen)
);
INSERT INTO origin(message_id, kind, file, file_index, port, position, seen, name, added)
  SELECT id, origin_kind, origin_file, origin_index, origin_port, origin_position, origin_when, name, added FROM message
  ORDER BY id;
)sql";

constexpr std::array<std::string_view, kSchemaVersion> kMigrations = {kVersion1, kVersion2};

}  // namespace

std::span<const std::string_view> Migrations() { return kMigrations; }

}  // namespace pelikor::collection

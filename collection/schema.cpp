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

constexpr std::array<std::string_view, kSchemaVersion> kMigrations = {kVersion1};

}  // namespace

std::span<const std::string_view> Migrations() { return kMigrations; }

}  // namespace pelikor::collection

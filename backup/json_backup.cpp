/*
 * Converts slots to the JSON backup text and back. Writing goes through EncodeJsonCells, which
 * checks each entry before adding it and gives up at the first bad one; EncodeJson only wraps
 * whole images for it. Reading starts in ReadJsonSlots, passes the screened text to Read, and
 * ReadEntry then judges the entries one by one, sharing a set of seen positions and a list of
 * positions across the file. Text that fails to parse gets a second pass to locate the fault, text
 * that parses gets one to look for repeated keys. DecodeJson builds on the same path but turns any
 * refusal into an error.
 */
#include "backup/json_backup.h"

#include <set>

#include <nlohmann/json.hpp>

#include "core/cp1250.h"
#include "slots/entry_gate.h"
#include "slots/read_end.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"

namespace pelikor::backup {

namespace {

using Json = nlohmann::ordered_json;

// position is -1 where the entry has no valid slot number to report; text carries the offending
// value as it was given.
BackupError EntryError(BackupErrc code, int entry, int position, std::string text = {}) {
  BackupError e = MakeBackupError(code);
  e.entry = entry;
  e.position = position;
  e.text = std::move(text);
  return e;
}

std::string MessageHex(const std::vector<std::uint8_t>& bytes) { return FormatMessageHex(bytes, HexSpacing::kCompact); }

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

// For people to read: control bytes and bytes Windows-1250 leaves undefined as U+FFFD.
std::string Shown(const std::string& cp1250) {
  // Converted one byte at a time so that a bad byte is replaced alone and its neighbours survive:
  // 41 01 62 comes out as A, U+FFFD, b.
  std::string utf8;
  for (const char c : cp1250)
    utf8 += IsControl(static_cast<unsigned char>(c)) ? std::string("\xEF\xBF\xBD") : Cp1250ToUtf8ForDisplay({&c, 1});
  return utf8;
}

// Expects an integer, which ReadEntry has checked; nullopt means outside the slot range.
std::optional<int> PositionOf(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // Compared at 64 bits before narrowing: 4294967298 cast to int first would become 2 and pass
    // for a real slot.
    return u < static_cast<std::uint64_t>(kSlotCount) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
  }
  // The parser keeps a number as signed only when it has a minus sign, so -1 ends here and gives
  // nullopt, while -0 gives slot 0.
  const auto i = v.get<std::int64_t>();
  return i >= 0 && i < kSlotCount ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
}

// Where and why the parser stopped, found by a second pass that builds
// nothing: a number out of range (1e400, or a message without its quotes)
// is named as such, anything else as not JSON.
class ParseFaultFinder final : public nlohmann::json_sax<Json> {
 public:
  // Returning true from an event tells the parser to go on; these callbacks ignore the values
  // because only the place of the fault is wanted.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // The parser hands its exception over here instead of throwing it, and the exception's type
  // tells an oversized number from broken syntax.
  bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) override {
    if (dynamic_cast<const Json::out_of_range*>(&e)) {
      // position is just past the number: named by where it begins.
      error = MakeBackupError(BackupErrc::kJsonNumberTooLarge);
      // In {"a":1e400} the parser stands at 10 after reading the five characters of 1e400, so the
      // offset becomes 5, where the number begins.
      error.offset = static_cast<long long>(position >= token.size() ? position - token.size() : 0);
      error.text = token;
    } else {
      // The parser counts from 1.
      error.offset = position > 0 ? static_cast<long long>(position) - 1 : 0;
    }
    // False ends the pass, so the first fault is the one kept.
    return false;
  }
  // Starts as kNotJson, so a syntax fault only has to add its offset; an oversized number replaces
  // the whole error.
  BackupError error = MakeBackupError(BackupErrc::kNotJson);
};

// For text Json::parse has already rejected. The result of sax_parse is dropped because the finder
// holds what is needed.
BackupError ParseFault(std::string_view text) {
  ParseFaultFinder finder;
  (void)Json::sax_parse(text, &finder);
  return finder.error;
}

// A key an object names twice: nlohmann keeps the last one without a word,
// so a second pass over the parse events finds it first.
class DuplicateKeyFinder final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  // The object is counted as a value of its parent before its own frame is pushed; Value looks at
  // the top frame and would otherwise count it inside itself.
  bool start_object(std::size_t) override {
    (void)Value();
    frames_.push_back({true, {}, {}, false, 0});
    return true;
  }
  // last_key is set before anything else because start_array reads it to learn which key the list
  // belongs to. Each object has its own key set, so the same key in two different entries is no
  // duplicate.
  bool key(string_t& k) override {
    Frame& top = frames_.back();
    top.last_key = k;
    if (top.keys.insert(k).second) return true;
    error = MakeBackupError(BackupErrc::kDuplicateKey);
    error->text = k;
    // Root object, its "slots" list, one of its entries.
    if (frames_.size() >= 3 && frames_[1].slots) error->entry = entry_;
    // Stops the pass, leaving the first repeated key as the error.
    return false;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    (void)Value();
    // Worked out before the push, while the root is still the top frame. A "slots" list deeper
    // down, as in {"x": {"slots": []}}, finds two frames open and is not marked.
    const bool slots = frames_.size() == 1 && frames_[0].object && frames_[0].last_key == "slots";
    frames_.push_back({false, {}, {}, slots, 0});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  // Nothing to record: Read runs this pass only on text that has already parsed.
  bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }
  std::optional<BackupError> error;

 private:
  struct Frame {
    bool object = false;
    std::set<std::string> keys;
    std::string last_key;
    bool slots = false;  // the root's "slots" list
    int values = 0;
  };
  // Numbers the direct members of the "slots" list from 0, whatever their type, so entry_ agrees
  // with the index Read gives ReadEntry. Values nested inside an entry have another frame on top
  // and leave entry_ alone. In [7, {"a": 1}] the 7 sets it to 0, the object to 1, and the inner 1
  // changes nothing.
  bool Value() {
    if (!frames_.empty() && frames_.back().slots) entry_ = frames_.back().values++;
    return true;
  }
  std::vector<Frame> frames_;
  int entry_ = -1;
};

std::optional<BackupError> DuplicateKey(std::string_view text) {
  DuplicateKeyFinder finder;
  (void)Json::sax_parse(text, &finder);
  return finder.error;
}

// One entry of "slots" through the entry gate. A field given as null is not
// part of the entry (a recovery file's half-known slot).
Result<PlacedSlot, EntryRefusal> ReadEntry(const Json& v, int index, std::vector<int>& positions,
                                           std::set<int>& seen) {
  // index goes into each refusal so that the caller can name the entry even when its position is
  // unknown (-1).
  const auto refused = [&](EntryField field, EntryFault fault, int position, std::string given) {
    EntryRefusal r;
    r.field = field;
    r.fault = fault;
    r.given = std::move(given);
    return Fail(Placed(std::move(r), position, index));
  };
  // nullptr stands for a missing key and also for an entry that is no object, so a bare number in
  // "slots" fails the first test below. The contains check must come first, as operator[] on a
  // const object needs the key to exist.
  const auto field = [&](const char* name) { return v.is_object() && v.contains(name) ? &v[name] : nullptr; };
  const Json* position = field("position");
  const Json* description = field("description");
  const Json* description_hex = field("description_hex");
  const Json* message = field("message");
  const bool no_description = description && description->is_null() && !description_hex;
  const bool no_message = message && message->is_null();
  // Shape only; ranges and contents come later. An entry whose description and message are both
  // null says nothing about its slot and is turned away too.
  if (!position || !position->is_number_integer() || (!description && !description_hex) ||
      (description && !description->is_string() && !no_description) || !message ||
      (!message->is_string() && !no_message) || (no_description && no_message))
    return refused(EntryField::kEntry, EntryFault::kNotAnEntry, -1, {});
  const auto at = PositionOf(*position);
  if (!at) return refused(EntryField::kPosition, EntryFault::kPositionOutOfRange, -1, position->dump());
  // The first entry to name a slot claims it, even if its description or message is refused
  // further down; a later entry for that slot is still a repeat.
  if (!seen.insert(*at).second)
    return refused(EntryField::kPosition, EntryFault::kPositionRepeated, *at, {});
  // Noted before the contents are checked, so that a refusal below does not lose the position.
  positions.push_back(*at);

  PlacedSlot entry{*at, {}};
  if (!no_description) {
    // Type checked first, since get_ref on a value that is not a string throws.
    if (description_hex && !description_hex->is_string())
      return refused(EntryField::kDescription, EntryFault::kDescriptionBytes, *at, description_hex->dump());
    auto padded = description_hex ? GateDescriptionHex(description_hex->get_ref<const std::string&>())
                                  : GateDescriptionText(description->get_ref<const std::string&>());
    if (!padded) {
      EntryRefusal r = padded.error();
      // As the file spells it, quotes and all.
      if (description_hex) r.given = description_hex->dump();
      return Fail(Placed(std::move(r), *at, index));
    }
    entry.cells.description = std::move(*padded);
  }
  if (!no_message) {
    // The same form EncodeJsonCells demands before writing, so both directions judge a message by
    // one rule.
    auto bytes = GateMessageHex(message->get_ref<const std::string&>(), EntryForm::kAsHeld);
    if (!bytes) return Fail(Placed(bytes.error(), *at, index));
    entry.cells.message = std::move(*bytes);
  }
  return entry;
}

Result<JsonSlots, BackupError> Read(std::string_view text) {
  // With exceptions off, a failed parse gives a discarded value instead of throwing.
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Fail(ParseFault(text));
  // Must precede every lookup in doc, which holds only the last value of a repeated key.
  if (auto duplicate = DuplicateKey(text)) return Fail(*duplicate);
  const auto slots = doc.is_object() ? doc.find("slots") : doc.end();
  // A "device" that is not a string fails the file under the same code as a missing list, whereas
  // "port" and "written" of a wrong type are merely read as empty.
  if (!doc.is_object() || slots == doc.end() || !slots->is_array() ||
      (doc.contains("device") && !doc["device"].is_string()))
    return Fail(MakeBackupError(BackupErrc::kNoSlotList));

  JsonSlots read;
  if (doc.contains("device")) read.device = doc["device"].get<std::string>();
  const auto text_of = [&](const char* name) {
    const auto it = doc.find(name);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  read.stamp = {text_of("port"), text_of("written")};
  std::set<int> seen;
  int index = 0;
  for (const Json& v : *slots) {
    // index advances for refused entries too, so it stays the place in "slots": if the middle one
    // of three is bad, entries gets two items and the refusal carries 1.
    auto entry = ReadEntry(v, index++, read.positions, seen);
    if (entry)
      read.entries.push_back(std::move(*entry));
    else
      read.refused.push_back(std::move(entry.error()));
  }
  return read;
}

// There is no default case, so a compiler can warn when a new EntryFault is not mapped; the return
// after the switch covers values outside the enum.
BackupErrc CodeOf(EntryFault fault) {
  switch (fault) {
    case EntryFault::kNotAnEntry: return BackupErrc::kBadEntry;
    case EntryFault::kPositionOutOfRange: return BackupErrc::kBadPosition;
    case EntryFault::kPositionRepeated: return BackupErrc::kRepeatedPosition;
    case EntryFault::kDescriptionNotCp1250: return BackupErrc::kDescriptionNotCp1250;
    case EntryFault::kDescriptionTooLong: return BackupErrc::kDescriptionTooLong;
    case EntryFault::kDescriptionControl: return BackupErrc::kDescriptionControl;
    case EntryFault::kDescriptionBytes: return BackupErrc::kBadDescriptionHex;
    case EntryFault::kMessageNotHex:
    case EntryFault::kMessageOddDigits: return BackupErrc::kBadMessageText;
    case EntryFault::kMessageTooLong: return BackupErrc::kMessageTooLong;
    case EntryFault::kMessageNoEnd: return BackupErrc::kMessageRunsOn;
    case EntryFault::kMessageNoStart:
    case EntryFault::kMessageDataByte:
    case EntryFault::kMessageAfterEnd: return BackupErrc::kMessageNotWhole;
  }
  return BackupErrc::kBadEntry;
}

}  // namespace

Result<std::string, BackupError> EncodeJsonCells(const std::vector<PlacedSlot>& entries, std::string_view greeting,
                                                 const WriteStamp* stamp) {
  Json doc;
  doc["device"] = Cp1250ToUtf8ForDisplay(greeting);
  if (stamp) {
    doc["port"] = stamp->port;
    doc["written"] = stamp->written;
  }
  doc["slots"] = Json::array();
  std::set<int> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PlacedSlot& e = entries[i];
    const int index = static_cast<int>(i);
    // The invalid number goes into the text, not into the position field: for 64 the error has
    // position -1 and text "64".
    if (e.position < 0 || e.position >= kSlotCount)
      return Fail(EntryError(BackupErrc::kBadPosition, index, -1, std::to_string(e.position)));
    if (!seen.insert(e.position).second) return Fail(EntryError(BackupErrc::kRepeatedPosition, index, e.position));
    if (!e.cells.description && !e.cells.message) return Fail(EntryError(BackupErrc::kBadEntry, index, e.position));
    Json entry{{"position", e.position}};
    if (!e.cells.description) {
      entry["description"] = nullptr;
    } else {
      const std::string& description = *e.cells.description;
      // Has to come before the padding below, where resize would silently cut a 17-byte
      // description to 16.
      if (description.size() > static_cast<std::size_t>(kDescriptionLength))
        return Fail(EntryError(BackupErrc::kDescriptionTooLong, index, e.position, Shown(description)));
      const auto utf8 = Cp1250ToUtf8(description);
      // Plain text is used only if the conversion and DescriptionField both accept the bytes;
      // anything else is written in the byte form.
      if (utf8 && DescriptionField(description)) {
        entry["description"] = *utf8;
      } else {
        std::string field = description;
        // Padded so that the hex always covers the full field: 41 62 01 is followed by thirteen
        // blanks, 20 in hex.
        field.resize(kDescriptionLength, ' ');
        entry["description"] = Shown(field);
        entry["description_hex"] =
            FormatMessageHex(std::vector<std::uint8_t>(field.begin(), field.end()), HexSpacing::kCompact);
      }
    }
    if (!e.cells.message) {
      entry["message"] = nullptr;
    } else {
      if (auto held = GateMessage(*e.cells.message, EntryForm::kAsHeld); !held)
        return Fail(RefusalError(Placed(held.error(), e.position, index)));
      entry["message"] = MessageHex(*e.cells.message);
    }
    doc["slots"].push_back(std::move(entry));
  }
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Result<std::string, BackupError> EncodeJson(const std::vector<BackupEntry>& entries, std::string_view greeting,
                                            const WriteStamp* stamp) {
  std::vector<PlacedSlot> cells;
  cells.reserve(entries.size());
  // Both fields are always set here, so no null is written.
  for (const BackupEntry& e : entries) cells.push_back({e.position, {e.image.description, e.image.message}});
  return EncodeJsonCells(cells, greeting, stamp);
}

BackupError RefusalError(const EntryRefusal& r) {
  BackupError e = EntryError(CodeOf(r.fault), r.entry, r.position, r.given);
  e.refusal = r;
  return e;
}

Result<JsonSlots, BackupError> ReadJsonSlots(std::string_view text) {
  // Tested before any parsing, so an oversized text costs no more than this comparison.
  if (text.size() > kMaxFileSize) return Fail(MakeBackupError(BackupErrc::kTooLarge));
  // The parser takes a NUL for the end of the text and would read no further.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    BackupError error = MakeBackupError(BackupErrc::kNotJson);
    // Counted from 0, like the offsets ParseFault gives.
    error.offset = static_cast<long long>(nul);
    return Fail(error);
  }
  try {
    return Read(text);
  } catch (const Json::exception&) {
    // Read checks every type before it reads a value; this only keeps a
    // fault of its own from ending the program.
    return Fail(MakeBackupError(BackupErrc::kNotJson));
  }
}

Result<JsonBackup, BackupError> DecodeJson(std::string_view text) {
  auto read = ReadJsonSlots(text);
  if (!read) return Fail(read.error());
  // Refusals are looked at before null fields: if entry 0 has a null message and entry 1 a bad
  // position, the error names entry 1.
  if (!read->refused.empty()) return Fail(RefusalError(read->refused.front()));
  JsonBackup backup{std::move(read->device), std::move(read->stamp), {}};
  // With nothing refused, i is also the entry's index in "slots".
  for (std::size_t i = 0; i < read->entries.size(); ++i) {
    PlacedSlot& e = read->entries[i];
    // A backup holds whole slots; only a recovery file leaves a field out.
    if (!e.cells.description || !e.cells.message) return Fail(EntryError(BackupErrc::kBadEntry, static_cast<int>(i), -1));
    backup.entries.push_back({e.position, {std::move(*e.cells.description), std::move(*e.cells.message)}});
  }
  return backup;
}

}  // namespace pelikor::backup

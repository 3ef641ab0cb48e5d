#include "backup/json_backup.h"

#include <set>

#include <nlohmann/json.hpp>

#include "core/cp1250.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"

namespace pelikor::backup {

namespace {

using Json = nlohmann::ordered_json;

BackupError EntryError(BackupErrc code, int entry, int position, std::string text = {}) {
  BackupError e = MakeBackupError(code);
  e.entry = entry;
  e.position = position;
  e.text = std::move(text);
  return e;
}

BackupErrc FaultOf(DescriptionErrc code) {
  switch (code) {
    case DescriptionErrc::kNotCp1250: return BackupErrc::kDescriptionNotCp1250;
    case DescriptionErrc::kTooLong: return BackupErrc::kDescriptionTooLong;
    case DescriptionErrc::kControl: return BackupErrc::kDescriptionControl;
  }
  return BackupErrc::kDescriptionControl;
}

std::string MessageHex(const std::vector<std::uint8_t>& bytes) { return FormatMessageHex(bytes, HexSpacing::kCompact); }

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

// A read stops at an F7 as byte 2-15, or after 16 bytes; a shorter message
// without one could never be read back as it is.
bool RunsOn(const std::vector<std::uint8_t>& message) {
  if (message.size() >= static_cast<std::size_t>(kMessageLength)) return false;
  for (std::size_t j = 1; j < message.size(); ++j)
    if (message[j] == 0xF7) return false;
  return true;
}

// For people to read: control bytes and bytes Windows-1250 leaves undefined as U+FFFD.
std::string Shown(const std::string& cp1250) {
  std::string utf8;
  for (const char c : cp1250)
    utf8 += IsControl(static_cast<unsigned char>(c)) ? std::string("\xEF\xBF\xBD") : Cp1250ToUtf8ForDisplay({&c, 1});
  return utf8;
}

// "description_hex": exactly the 16 bytes of the field.
std::optional<std::string> HexField(const std::string& hex) {
  const auto bytes = ParseMessageHex(hex);
  if (!bytes || bytes->size() != static_cast<std::size_t>(kDescriptionLength)) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<int> PositionOf(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u < static_cast<std::uint64_t>(kSlotCount) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
  }
  const auto i = v.get<std::int64_t>();
  return i >= 0 && i < kSlotCount ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
}

// Where and why the parser stopped, found by a second pass that builds
// nothing: a number out of range (1e400, or a message without its quotes)
// is named as such, anything else as not JSON.
class ParseFaultFinder final : public nlohmann::json_sax<Json> {
 public:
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
  bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) override {
    if (dynamic_cast<const Json::out_of_range*>(&e)) {
      // position is just past the number: named by where it begins.
      error = MakeBackupError(BackupErrc::kJsonNumberTooLarge);
      error.offset = static_cast<long long>(position >= token.size() ? position - token.size() : 0);
      error.text = token;
    } else {
      // The parser counts from 1.
      error.offset = position > 0 ? static_cast<long long>(position) - 1 : 0;
    }
    return false;
  }
  BackupError error = MakeBackupError(BackupErrc::kNotJson);
};

BackupError ParseFault(std::string_view text) {
  ParseFaultFinder finder;
  (void)Json::sax_parse(text, &finder);
  return finder.error;
}

Result<JsonBackup, BackupError> Decode(std::string_view text) {
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Fail(ParseFault(text));
  const auto slots = doc.is_object() ? doc.find("slots") : doc.end();
  if (!doc.is_object() || slots == doc.end() || !slots->is_array() ||
      (doc.contains("device") && !doc["device"].is_string()))
    return Fail(MakeBackupError(BackupErrc::kNoSlotList));

  JsonBackup backup;
  if (doc.contains("device")) backup.device = doc["device"].get<std::string>();
  const auto text_of = [&](const char* name) {
    const auto it = doc.find(name);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  backup.stamp = {text_of("port"), text_of("written")};
  std::set<int> seen;
  int index = 0;
  for (const Json& v : *slots) {
    const auto field = [&](const char* name) { return v.is_object() && v.contains(name) ? &v[name] : nullptr; };
    const Json* position = field("position");
    const Json* description = field("description");
    const Json* description_hex = field("description_hex");
    const Json* message = field("message");
    if (!position || !position->is_number_integer() || (!description && !description_hex) ||
        (description && !description->is_string()) || !message || !message->is_string())
      return Fail(EntryError(BackupErrc::kBadEntry, index, -1));
    const auto at = PositionOf(*position);
    if (!at) return Fail(EntryError(BackupErrc::kBadPosition, index, -1, position->dump()));
    if (!seen.insert(*at).second) return Fail(EntryError(BackupErrc::kRepeatedPosition, index, *at));

    std::string padded;
    if (description_hex) {
      const auto bytes = description_hex->is_string() ? HexField(description_hex->get<std::string>()) : std::nullopt;
      if (!bytes) return Fail(EntryError(BackupErrc::kBadDescriptionHex, index, *at, description_hex->dump()));
      padded = *bytes;
    } else {
      const auto& utf8 = description->get_ref<const std::string&>();
      auto field_bytes = DescriptionFieldFromUtf8(utf8);
      if (!field_bytes) return Fail(EntryError(FaultOf(field_bytes.error().code), index, *at, utf8));
      padded = std::move(*field_bytes);
    }

    const auto& hex = message->get_ref<const std::string&>();
    auto bytes = ParseMessageHex(hex);
    if (!bytes)
      return Fail(EntryError(bytes.error().code == HexErrc::kTooManyBytes ? BackupErrc::kMessageTooLong
                                                                          : BackupErrc::kBadMessageText,
                             index, *at, hex));
    if (RunsOn(*bytes)) return Fail(EntryError(BackupErrc::kMessageRunsOn, index, *at, hex));

    backup.entries.push_back({*at, {std::move(padded), std::move(*bytes)}});
    ++index;
  }
  return backup;
}

}  // namespace

Result<std::string, BackupError> EncodeJson(const std::vector<BackupEntry>& entries, std::string_view greeting,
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
    const BackupEntry& e = entries[i];
    const int index = static_cast<int>(i);
    if (e.position < 0 || e.position >= kSlotCount)
      return Fail(EntryError(BackupErrc::kBadPosition, index, -1, std::to_string(e.position)));
    if (!seen.insert(e.position).second) return Fail(EntryError(BackupErrc::kRepeatedPosition, index, e.position));
    const std::string& description = e.image.description;
    if (description.size() > static_cast<std::size_t>(kDescriptionLength))
      return Fail(EntryError(BackupErrc::kDescriptionTooLong, index, e.position, Shown(description)));
    if (e.image.message.size() > static_cast<std::size_t>(kMessageLength))
      return Fail(EntryError(BackupErrc::kMessageTooLong, index, e.position, MessageHex(e.image.message)));
    if (RunsOn(e.image.message))
      return Fail(EntryError(BackupErrc::kMessageRunsOn, index, e.position, MessageHex(e.image.message)));
    const auto utf8 = Cp1250ToUtf8(description);
    Json entry{{"position", e.position}};
    if (utf8 && DescriptionField(description)) {
      entry["description"] = *utf8;
    } else {
      std::string field = description;
      field.resize(kDescriptionLength, ' ');
      entry["description"] = Shown(field);
      entry["description_hex"] =
          FormatMessageHex(std::vector<std::uint8_t>(field.begin(), field.end()), HexSpacing::kCompact);
    }
    entry["message"] = MessageHex(e.image.message);
    doc["slots"].push_back(std::move(entry));
  }
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Result<JsonBackup, BackupError> DecodeJson(std::string_view text) {
  if (text.size() > kMaxFileSize) return Fail(MakeBackupError(BackupErrc::kTooLarge));
  // The parser takes a NUL for the end of the text and would read no further.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    BackupError error = MakeBackupError(BackupErrc::kNotJson);
    error.offset = static_cast<long long>(nul);
    return Fail(error);
  }
  try {
    return Decode(text);
  } catch (const Json::exception&) {
    // Decode checks every type before it reads a value; this only keeps a
    // fault of its own from ending the program.
    return Fail(MakeBackupError(BackupErrc::kNotJson));
  }
}

}  // namespace pelikor::backup

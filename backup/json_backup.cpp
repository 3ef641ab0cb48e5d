#include "backup/json_backup.h"

#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "core/cp1250.h"
#include "core/hex_text.h"
#include "slots/slot_address.h"
#include "slots/slot_contents.h"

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

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

// Why these Windows-1250 bytes cannot be a description; nullopt when they can.
std::optional<BackupErrc> DescriptionFault(std::string_view cp1250) {
  if (cp1250.size() > static_cast<std::size_t>(kDescriptionLength)) return BackupErrc::kDescriptionTooLong;
  for (const char c : cp1250)
    if (IsControl(static_cast<unsigned char>(c))) return BackupErrc::kDescriptionControl;
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string MessageHex(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  for (const auto b : bytes) s += HexText(b);
  return s;
}

std::optional<int> PositionOf(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u < static_cast<std::uint64_t>(kSlotCount) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
  }
  const auto i = v.get<std::int64_t>();
  return i >= 0 && i < kSlotCount ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> MessageFromHex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    // A pair is two digits together; a blank may not split one.
    if (i + 1 >= text.size()) return std::nullopt;
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    i += 2;
  }
  return bytes;
}

Result<std::string, BackupError> EncodeJson(const std::vector<BackupEntry>& entries, std::string_view greeting) {
  Json doc;
  doc["device"] = Cp1250ToUtf8ForDisplay(greeting);
  doc["slots"] = Json::array();
  std::set<int> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BackupEntry& e = entries[i];
    const int index = static_cast<int>(i);
    if (e.position < 0 || e.position >= kSlotCount)
      return Fail(EntryError(BackupErrc::kBadPosition, index, -1, std::to_string(e.position)));
    if (!seen.insert(e.position).second) return Fail(EntryError(BackupErrc::kRepeatedPosition, index, e.position));
    const std::string& description = e.image.description;
    const auto utf8 = Cp1250ToUtf8(description);
    if (!utf8)
      return Fail(EntryError(BackupErrc::kDescriptionNotCp1250, index, e.position,
                             Cp1250ToUtf8ForDisplay(description)));
    if (const auto fault = DescriptionFault(description))
      return Fail(EntryError(*fault, index, e.position, *utf8));
    if (e.image.message.size() > static_cast<std::size_t>(kMessageLength))
      return Fail(EntryError(BackupErrc::kMessageTooLong, index, e.position, MessageHex(e.image.message)));
    doc["slots"].push_back(
        {{"position", e.position}, {"description", *utf8}, {"message", MessageHex(e.image.message)}});
  }
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Result<JsonBackup, BackupError> DecodeJson(std::string_view text) {
  if (text.size() > kMaxFileSize) return Fail(MakeBackupError(BackupErrc::kTooLarge));
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    BackupError error = MakeBackupError(BackupErrc::kNotJson);
    // The parser counts from 1.
    error.offset = e.byte > 0 ? static_cast<long long>(e.byte) - 1 : 0;
    return Fail(error);
  }
  const auto slots = doc.is_object() ? doc.find("slots") : doc.end();
  if (!doc.is_object() || slots == doc.end() || !slots->is_array() ||
      (doc.contains("device") && !doc["device"].is_string()))
    return Fail(MakeBackupError(BackupErrc::kNoSlotList));

  JsonBackup backup;
  if (doc.contains("device")) backup.device = doc["device"].get<std::string>();
  std::set<int> seen;
  int index = 0;
  for (const Json& v : *slots) {
    const auto field = [&](const char* name) { return v.is_object() && v.contains(name) ? &v[name] : nullptr; };
    const Json* position = field("position");
    const Json* description = field("description");
    const Json* message = field("message");
    if (!position || !position->is_number_integer() || !description || !description->is_string() || !message ||
        !message->is_string())
      return Fail(EntryError(BackupErrc::kBadEntry, index, -1));
    const auto at = PositionOf(*position);
    if (!at) return Fail(EntryError(BackupErrc::kBadPosition, index, -1, position->dump()));
    if (!seen.insert(*at).second) return Fail(EntryError(BackupErrc::kRepeatedPosition, index, *at));

    const auto& utf8 = description->get_ref<const std::string&>();
    const auto cp1250 = Utf8ToCp1250(utf8);
    if (!cp1250) return Fail(EntryError(BackupErrc::kDescriptionNotCp1250, index, *at, utf8));
    if (const auto fault = DescriptionFault(*cp1250)) return Fail(EntryError(*fault, index, *at, utf8));

    const auto& hex = message->get_ref<const std::string&>();
    auto bytes = MessageFromHex(hex);
    if (!bytes) return Fail(EntryError(BackupErrc::kBadMessageText, index, *at, hex));
    if (bytes->size() > static_cast<std::size_t>(kMessageLength))
      return Fail(EntryError(BackupErrc::kMessageTooLong, index, *at, hex));

    backup.entries.push_back({*at, {*DescriptionField(*cp1250), std::move(*bytes)}});
    ++index;
  }
  return backup;
}

}  // namespace pelikor::backup

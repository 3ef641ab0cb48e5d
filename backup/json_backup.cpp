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

std::optional<int> PositionOf(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u < static_cast<std::uint64_t>(kSlotCount) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
  }
  const auto i = v.get<std::int64_t>();
  return i >= 0 && i < kSlotCount ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
}

}  // namespace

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
    if (const auto field = DescriptionField(description); !field)
      return Fail(EntryError(FaultOf(field.error().code), index, e.position, *utf8));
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
    auto padded = DescriptionFieldFromUtf8(utf8);
    if (!padded) return Fail(EntryError(FaultOf(padded.error().code), index, *at, utf8));

    const auto& hex = message->get_ref<const std::string&>();
    auto bytes = ParseMessageHex(hex);
    if (!bytes)
      return Fail(EntryError(bytes.error().code == HexErrc::kTooManyBytes ? BackupErrc::kMessageTooLong
                                                                          : BackupErrc::kBadMessageText,
                             index, *at, hex));

    backup.entries.push_back({*at, {std::move(*padded), std::move(*bytes)}});
    ++index;
  }
  return backup;
}

}  // namespace pelikor::backup

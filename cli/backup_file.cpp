/*
 * Builds the bytes of JSON and .syx backups from slots, and turns a JSON backup back into slots.
 * The two writers only return a string; ReplaceFile puts it on disk. LoadJsonBackup gathers slots
 * in a local list and hands them over once the last entry has passed. Text is UTF-8 in the JSON
 * and Windows-1250 in SlotContent, so it is converted in both directions.
 */
#include "cli/backup_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "cli/cli_messages.h"
#include "cli/cli_platform.h"
#include "cli/format.h"
#include "cli/slot_list.h"
#include "core/cp1250.h"
#include "slots/slot_address.h"
#include "slots/slot_contents.h"

namespace pelikor::cli {

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The message's bytes when it is a whole SysEx message: F0, data, F7.
std::optional<std::string> CompleteMessage(const std::string& hex) {
  // The later steps rely on normalized hex being uppercase digit pairs without separators. Four
  // digits are the least that hold both F0 and F7, so "F0F7" passes and a lone "F0" does not.
  const auto norm = NormalizeMessageHex(hex);
  if (!norm || norm->size() < 4 || norm->substr(0, 2) != "F0" || norm->substr(norm->size() - 2) != "F7")
    return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < norm->size(); i += 2)
    bytes += static_cast<char>(std::stoi(norm->substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

// The comparison is case-sensitive: "a.json" gives kJson, "a.JSON" gives kUnknown.
BackupFormat FormatOf(const std::string& path) {
  if (EndsWith(path, ".json")) return BackupFormat::kJson;
  if (EndsWith(path, ".syx")) return BackupFormat::kSyx;
  return BackupFormat::kUnknown;
}

std::string JsonBackup(const std::vector<SlotContent>& slots, const std::string& greeting) {
  nlohmann::ordered_json doc;
  // dump() throws on invalid UTF-8, so Windows-1250 text has to be converted before it goes in.
  // LoadJsonBackup does not read "device".
  doc["device"] = Cp1250ToUtf8ForDisplay(greeting);
  doc["slots"] = nlohmann::ordered_json::array();
  for (const SlotContent& s : slots)
    doc["slots"].push_back(
        {{"position", s.position}, {"description", Cp1250ToUtf8ForDisplay(s.description)}, {"message", s.message_hex}});
  return doc.dump(2) + "\n";
}

// Messages are joined in slot order with nothing between them; F0 and F7 mark where each begins
// and ends. Positions and descriptions are lost. Entries are appended to skipped, which is not
// cleared first.
std::string SyxBackup(const std::vector<SlotContent>& slots, std::vector<std::string>& skipped) {
  std::string out;
  for (const SlotContent& s : slots) {
    if (const auto bytes = CompleteMessage(s.message_hex))
      out += *bytes;
    else
      skipped.push_back(Format(msg::kNotInSyx, s.position, s.message_hex));
  }
  return out;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string why = os::ReplaceFileContents(path, bytes);
  if (why.empty()) return true;
  error = Format(msg::kCannotWrite, path, why);
  return false;
}

bool LoadJsonBackup(const std::string& path, std::vector<SlotContent>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Format(msg::kCannotRead, path, std::strerror(errno));
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, malformed text gives a discarded value, which the next test catches.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("slots") || !doc["slots"].is_array()) {
    error = Format(msg::kBadFile, path, "chybí seznam \"slots\" nebo to není JSON");
    return false;
  }
  std::vector<SlotContent> slots;
  std::set<int> seen;
  std::size_t index = 0;
  for (const auto& e : doc["slots"]) {
    const auto bad = [&](std::string_view why) {
      error = Format(msg::kBadEntry, path, index, why);
      return false;
    };
    if (!e.is_object() || !e.contains("position") || !e["position"].is_number_integer() ||
        !e.contains("description") || !e["description"].is_string() || !e.contains("message") ||
        !e["message"].is_string())
      return bad("potřebuje \"position\" (číslo), \"description\" a \"message\" (text)");
    // Read wide and range-checked before narrowing to int, so 4294967296 is refused instead of
    // becoming slot 0.
    const auto position = e["position"].get<long long>();
    if (position < 0 || position >= kSlotCount) return bad("pozice musí být od 0 do 63");
    if (!seen.insert(static_cast<int>(position)).second) return bad("pozice se opakuje");
    const auto description = Utf8ToCp1250(e["description"].get<std::string>());
    if (!description || !DescriptionField(*description)) return bad(msg::kBadDescription);
    const auto message = NormalizeMessageHex(e["message"].get<std::string>());
    if (!message) return bad(Format(msg::kBadData, e["message"].get<std::string>()));
    slots.push_back({static_cast<int>(position), *description, *message});
    // Counts accepted entries from 0, so during a check it is the index of the entry that
    // kBadEntry reports.
    ++index;
  }
  // An empty "slots" array also gets here and succeeds with an empty out.
  out = std::move(slots);
  return true;
}

}  // namespace pelikor::cli

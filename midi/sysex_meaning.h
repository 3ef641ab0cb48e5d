#pragma once
// What a SysEx message is, as far as its first bytes tell: whose it is (the
// manufacturer's ID) or which universal message it is. The names stand in
// one table of facts, midi/sysex_facts.cpp; programs word the rest
// (wording/sysex_meaning_text.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pelikor::midi {

enum class SysexKind {
  kNotSysex,          // not F0 ... F7, or nothing behind the F0
  kManufacturer,      // a manufacturer's own message
  kNonCommercial,     // 7D: for research and schools, nobody's
  kUniversalNonRealTime,  // 7E
  kUniversalRealTime,     // 7F
};

struct SysexMeaning {
  SysexKind kind = SysexKind::kNotSysex;
  // kManufacturer: the ID, one byte (41) or three (00 20 33 as 0x002033);
  // id_bytes says which. 0 with id_bytes 0: the ID is cut short.
  std::uint32_t manufacturer_id = 0;
  int id_bytes = 0;
  std::string_view manufacturer;  // empty: not in the table
  // Universal messages: the device ID (7F: all devices), the two sub-IDs,
  // the message's name (empty: not in the table), and its value where it
  // has one (Master Volume and Balance: 0-16383).
  int device_id = -1;
  int sub_id1 = -1;
  int sub_id2 = -1;
  std::string_view universal;
  std::optional<int> value;
};

[[nodiscard]] SysexMeaning MeaningOf(std::span<const std::uint8_t> bytes);

// The table of facts (sysex_facts.cpp). A name for a manufacturer's ID of
// id_bytes bytes (1, or 3 as 0x00XXYY), empty when not listed.
[[nodiscard]] std::string_view ManufacturerName(std::uint32_t id, int id_bytes);
// A universal message's name by its kind's byte (7E or 7F) and sub-IDs;
// a sub_id2 of -1 asks for a message whose sub-ID 1 alone names it.
[[nodiscard]] std::string_view UniversalName(int kind_byte, int sub_id1, int sub_id2);
// Whether the message's value is bytes 5-6 as 14 bits, low byte first.
[[nodiscard]] bool HasFourteenBitValue(int kind_byte, int sub_id1, int sub_id2);

}  // namespace pelikor::midi

/*
 * Turns the decoded meaning of a SysEx message into one line of text. The message kind picks the
 * path: universal messages get a name, a level or balance and a target device, while manufacturer
 * messages fall back from name to hex id.
 */
#include "wording/sysex_meaning_text.h"

#include <cstdio>

#include "midi/sysex_meaning.h"
#include "wording/format.h"
#include "wording/messages.h"

namespace pelikor::wording {

namespace {

// The mask keeps the low byte, so callers can pass a wider id unmasked.
std::string Hex(int byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte & 0xFF);
  return text;
}

std::string Universal(const midi::SysexMeaning& m) {
  std::string name(m.universal);
  if (name.empty()) {
    std::string ids = m.sub_id1 >= 0 ? Hex(m.sub_id1) : "";
    if (m.sub_id2 >= 0) ids += " " + Hex(m.sub_id2);
    return Format(m.kind == midi::SysexKind::kUniversalRealTime ? msg::kMeaningUniversalRealTime
                                                                 : msg::kMeaningUniversalNonRealTime,
                  ids);
  }
  // Adding half the divisor rounds to the nearest percent: 8192 gives 827391 / 16383 = 50.
  if (m.value && m.sub_id1 == 0x04 && m.sub_id2 == 0x01) {
    name = Format(msg::kMeaningPercent, name, (*m.value * 100 + 8191) / 16383);
  } else if (m.value && m.sub_id1 == 0x04 && m.sub_id2 == 0x02) {
    // The centre leaves 8192 steps on the left but 8191 on the right, so separate divisors let
    // both 0 and 16383 reach 100 %.
    const int from_centre = *m.value - 8192;
    if (from_centre == 0) name = Format(msg::kMeaningBalanceCentre, name);
    else if (from_centre < 0) name = Format(msg::kMeaningBalanceLeft, name, (-from_centre * 100 + 4096) / 8192);
    else name = Format(msg::kMeaningBalanceRight, name, (from_centre * 100 + 4095) / 8191);
  }
  if (m.device_id >= 0 && m.device_id != 0x7F) name = Format(msg::kMeaningDevice, name, Hex(m.device_id));
  return name;
}

}  // namespace

std::string MeaningText(std::span<const std::uint8_t> bytes) {
  const midi::SysexMeaning m = midi::MeaningOf(bytes);
  switch (m.kind) {
    case midi::SysexKind::kNotSysex:
      return {};
    case midi::SysexKind::kNonCommercial:
      return std::string(msg::kMeaningNonCommercial);
    case midi::SysexKind::kUniversalNonRealTime:
    case midi::SysexKind::kUniversalRealTime:
      return Universal(m);
    case midi::SysexKind::kManufacturer:
      break;
  }
  if (m.id_bytes == 0) return std::string(msg::kMeaningShortId);
  if (!m.manufacturer.empty()) return std::string(m.manufacturer);
  // A longer id holds its last two bytes: 0x2029 prints as "00 20 29".
  const std::string id = m.id_bytes == 1 ? Hex(static_cast<int>(m.manufacturer_id))
                                         : "00 " + Hex(static_cast<int>(m.manufacturer_id >> 8)) + " " +
                                               Hex(static_cast<int>(m.manufacturer_id));
  return Format(msg::kMeaningUnknownMaker, id);
}

}  // namespace pelikor::wording

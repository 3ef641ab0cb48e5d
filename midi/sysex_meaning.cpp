/*
 * Classifies a whole SysEx message by the first byte after F0, then fills in the fields that its
 * kind and length allow. Fields the message is too short to hold keep their defaults.
 */
#include "midi/sysex_meaning.h"

#include "midi/sysex_check.h"

namespace pelikor::midi {

SysexMeaning MeaningOf(std::span<const std::uint8_t> bytes) {
  SysexMeaning m;
  if (bytes.size() < 3 || !IsWholeSysex(bytes, bytes.size())) return m;
  // The bytes between F0 and F7.
  const auto body = bytes.subspan(1, bytes.size() - 2);
  const int id = body[0];
  if (id == 0x7D) {
    m.kind = SysexKind::kNonCommercial;
    return m;
  }
  if (id == 0x7E || id == 0x7F) {
    m.kind = id == 0x7E ? SysexKind::kUniversalNonRealTime : SysexKind::kUniversalRealTime;
    if (body.size() > 1) m.device_id = body[1];
    if (body.size() > 2) m.sub_id1 = body[2];
    if (body.size() > 3) m.sub_id2 = body[3];
    if (m.sub_id1 >= 0) m.universal = UniversalName(id, m.sub_id1, m.sub_id2);
    // The low seven bits come first: 00 7F gives 0 | (127 << 7) = 16256. body[5] must exist, hence
    // more than five bytes.
    if (body.size() > 5 && HasFourteenBitValue(id, m.sub_id1, m.sub_id2)) m.value = body[4] | (body[5] << 7);
    return m;
  }
  m.kind = SysexKind::kManufacturer;
  if (id != 0x00) {
    m.id_bytes = 1;
    m.manufacturer_id = static_cast<std::uint32_t>(id);
  } else if (body.size() >= 3) {
    m.id_bytes = 3;
    m.manufacturer_id = (std::uint32_t{body[1]} << 8) | body[2];
  } else {
    return m;  // an extended ID cut short
  }
  m.manufacturer = ManufacturerName(m.manufacturer_id, m.id_bytes);
  return m;
}

}  // namespace pelikor::midi

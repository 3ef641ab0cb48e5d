#pragma once
// The device operations on one slot's cells: reading the description,
// reading the message, writing the fields. Each takes the link and the slot
// address; each says what it did, or why it stopped, as a value.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "device/device_link.h"
#include "slots/slot_address.h"
#include "slots/read_end.h"
#include "slots/slot_error.h"

namespace pelikor {

// How replies are taken.
enum class ReplyRules {
  // As the one-slot window takes them: the first character of a character
  // reply; the value text of a byte reply converted whatever its range (a
  // text that does not convert is kUnreadableReply).
  kLenient,
  // All that the protocol allows, and nothing it rules out: the first
  // character of a character reply, whatever follows it; the 4th to 6th
  // characters of a byte reply, whatever stands before or after them, as a
  // decimal value of 0-255: leading spaces or zeros, then decimal digits
  // ("  9", "009", " 07"). A byte reply too short to hold them, or whose value
  // is anything else ("$15", "0x7", "+07", "-00", "1 2", "   ") or out of
  // range, is kUnreadableReply.
  kStrict,
};

enum class BankSelect {
  kSend,             // the operation begins with the bank-select command
  kAlreadySelected,  // the previous operation on this slot selected it
};

// Bank-select, then the 16 character reads: the description field's bytes.
// An empty reply is kNoAnswer, or kPortLost when the port went away.
[[nodiscard]] Result<std::string, SlotError> ReadDescription(DeviceLink& link, const SlotAddress& at,
                                                             ReplyRules rules);

// One byte read under ReplyRules::kStrict, the bank already selected. A
// failure's cells_done is the given count.
[[nodiscard]] Result<std::uint8_t, SlotError> ReadByte(DeviceLink& link, int address, int cells_done);

// The byte reads, until an F7 as byte 1-14 or 16 bytes: the values as the
// device gave them (out of 0-255 only under kLenient).
[[nodiscard]] Result<std::vector<std::int32_t>, SlotError> ReadMessage(DeviceLink& link, const SlotAddress& at,
                                                                       ReplyRules rules, BankSelect bank);

// Which cells a write sends: description offsets 0-15, message bytes 0-15.
struct CellMask {
  std::bitset<16> description;
  std::bitset<16> message;
  [[nodiscard]] static CellMask All();
  [[nodiscard]] bool none() const { return description.none() && message.none(); }
  [[nodiscard]] int count() const { return static_cast<int>(description.count() + message.count()); }
};

using Message = std::vector<std::uint8_t>;

// A slot's contents: the 16 description bytes (Windows-1250) and up to 16
// message bytes; a read gives them as far as it reaches (to an F7 as byte
// 1-14, else all 16).
struct SlotImage {
  std::string description;
  Message message;
  friend bool operator==(const SlotImage&, const SlotImage&) = default;
};

// How a description byte below 32, or 127, goes out.
enum class ControlBytes {
  kAsCharacters,  // a character write, as any other (the one-slot window)
  kAsByteWrites,  // a byte write of its value: as a character it could end the command line early
};

// Sends the bank-select, the writes of the masked description cells, then
// the byte writes of the masked message bytes (those the message has), in
// address order; nothing at all when the mask selects nothing.
// Success: the number of cells sent. A failed send stops at once.
[[nodiscard]] Result<int, SlotError> WriteFields(DeviceLink& link, const SlotAddress& at, const SlotImage& fields,
                                                 const CellMask& mask,
                                                 ControlBytes control = ControlBytes::kAsCharacters);

}  // namespace pelikor

#pragma once
// Whole-slot transfers for programs that move slots as data: read a slot,
// and write one sending only the cells that differ, then read it back.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "core/result.h"
#include "device/device_link.h"
#include "slots/slot_address.h"
#include "slots/slot_cells.h"
#include "slots/slot_error.h"

namespace pelikor {

// A slot's contents: the 16 description bytes (Windows-1250) and the message
// bytes, as far as a read reaches (to an F7 as byte 1-14, else all 16).
struct SlotImage {
  std::string description;
  std::vector<std::uint8_t> message;
  friend bool operator==(const SlotImage&, const SlotImage&) = default;
};

// Reads the slot with ReplyRules::kStrict. A stop requested before it
// begins gives kStopped with nothing sent; once begun, it runs to its end.
[[nodiscard]] Result<SlotImage, SlotError> ReadSlotImage(DeviceLink& link, const SlotAddress& at,
                                                         std::stop_token stop = {});

struct WriteOptions {
  bool diff_only = true;  // read first and send only the cells that differ
  bool verify = true;     // read back and compare every written cell
  // Write only the message: the description stays as the slot holds it
  // (wanted's is ignored; the slot is read first even without diff_only).
  bool keep_description = false;
};

struct WriteReport {
  int cells_sent = 0;
  // Set when verified and the read back ended at an F7 that was written
  // there: the message bytes from this index on could not be read back.
  int unverified_from = -1;
};

// Writes wanted (its description padded with spaces to 16; at most 16
// message bytes) into the slot. With diff_only the slot is read first and
// the write sends only differing cells, nothing when none differ (and then
// reads nothing back: the first read was the check); bytes that the read
// could not reach count as differing. A failure's cells_done says how many
// cells were sent before it (0: the slot is untouched); verifying says the
// write was sent whole and the read back failed or differed.
[[nodiscard]] Result<WriteReport, SlotError> WriteSlotImage(DeviceLink& link, const SlotAddress& at,
                                                            const SlotImage& wanted, WriteOptions options,
                                                            std::stop_token stop = {});

// The cells of wanted that differ from current (see WriteSlotImage).
[[nodiscard]] CellMask DifferingCells(const SlotImage& current, const SlotImage& wanted);

// The pacing of reading one slot, and of writing these many cells.
[[nodiscard]] std::chrono::milliseconds ReadPacing();
[[nodiscard]] std::chrono::milliseconds WritePacing(int description_cells, int message_cells);

}  // namespace pelikor

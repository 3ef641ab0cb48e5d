#pragma once
// Whole-slot transfers for programs that move slots as data: read a slot,
// and write one sending only the cells that differ, then read it back.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "device/device_link.h"
#include "slots/slot_address.h"
#include "slots/slot_cells.h"
#include "slots/slot_error.h"

namespace pelikor {

// What a write puts into a slot, field by field. A field that is nullopt
// keeps what the slot holds.
struct SlotCells {
  std::optional<std::string> description;  // padded with spaces to 16; Windows-1250
  std::optional<Message> message;          // at most 16 bytes
  friend bool operator==(const SlotCells&, const SlotCells&) = default;
};

[[nodiscard]] SlotCells CellsOf(const SlotImage& image);
// Both fields set.
[[nodiscard]] bool Known(const SlotCells& cells);
// cells over what the slot holds: each field that is set, else the slot's.
[[nodiscard]] SlotImage Wanted(const SlotCells& cells, const SlotImage& slot);

// Reads the slot with ReplyRules::kStrict: the description, then one byte
// read of the description's first cell, which must give the byte that its
// character read gave (else kRepliesDisagree: a device whose every reply is
// shifted by a stray byte shows it there), then the message.
[[nodiscard]] Result<SlotImage, SlotError> ReadSlotImage(DeviceLink& link, const SlotAddress& at);

// Called once the slot has been read and before its first cell is sent,
// only when there is something to send: current is what the slot at
// position (bank * 8 + slot) holds.
// When set, the slot is read first even without diff_only.
// A reason (nullopt: go ahead) refuses the slot: nothing is sent to it and
// the write fails with kRefused.
using BeforeSend = std::function<std::optional<std::string>(int position, const SlotImage& current)>;

struct WriteOptions {
  bool diff_only = true;  // read first and send only the cells that differ
  bool verify = true;     // read back and compare every written cell
};

struct WriteReport {
  int cells_sent = 0;
  // Set when verified and the read back ended at an F7 that was written
  // there: the message bytes from this index on could not be read back.
  int unverified_from = -1;
  // What a read of the slot returns now: the read back, or the first read
  // when it found nothing to send. nullopt when neither was made.
  std::optional<SlotImage> now;
};

// Writes wanted into the slot (a description padded with spaces to 16, its
// control bytes as byte writes; at most 16 message bytes). The slot is read first, once, when diff_only is
// set, before_send is set or a field keeps what the slot holds. With diff_only only the
// differing cells are sent, nothing when none differ (and then nothing is
// read back: the first read was the check); bytes that the read could not
// reach count as differing. A failure's cells_done says how many cells were
// sent before it (0: the slot is untouched); verifying says the write was
// sent whole and the read back failed or differed.
[[nodiscard]] Result<WriteReport, SlotError> WriteSlotImage(DeviceLink& link, const SlotAddress& at,
                                                            const SlotCells& wanted, WriteOptions options,
                                                            const BeforeSend& before_send = {});

// The cells of wanted that differ from current (see WriteSlotImage).
[[nodiscard]] CellMask DifferingCells(const SlotImage& current, const SlotImage& wanted);

// The pacing of reading one slot, and of writing these many cells.
[[nodiscard]] std::chrono::milliseconds ReadPacing();
[[nodiscard]] std::chrono::milliseconds WritePacing(int description_cells, int message_cells);

}  // namespace pelikor

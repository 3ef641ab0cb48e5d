#pragma once
// Why a slot operation stopped, as a value for every program to word its own way.

#include <string>

#include "device/serial_error.h"

namespace pelikor {

enum class SlotErrc {
  kNotConnected,      // nothing was sent
  kNoAnswer,          // a command that has a reply got no reply line: the device is silent
  kPortLost,          // the port hung up or failed: unplugged, or gone from the system
  kUnreadableReply,   // a reply that cannot be right (reply holds it as received)
  kRepliesDisagree,   // a character and a byte read of one cell gave different bytes
  kSendFailed,        // the port did not take a command line in time
  kVerifyFailed,      // read back, a cell differs from what was written
  kRefused,           // WriteOptions::before_send refused the slot: nothing was sent (refusal says why)
};

struct SlotError {
  SlotErrc code = SlotErrc::kNoAnswer;
  int address = -1;     // bank-relative address of the cell concerned; -1: none (the bank-select)
  std::string reply;    // kUnreadableReply: the reply line as received
  int cells_done = 0;   // cells read or written before it stopped
  // kVerifyFailed: what was read back and what was written there; -1 where
  // the read back ended before the cell. kRepliesDisagree: the byte read's
  // value and the character read's byte.
  int got = -1, want = -1;
  // WriteSlotImage: the write was sent whole and the failure came while
  // reading it back (kVerifyFailed always).
  bool verifying = false;
  // kNoAnswer, kPortLost, kSendFailed: the port's own reason.
  SerialError serial;
  // kRefused: the caller's reason, already worded.
  std::string refusal;
};

[[nodiscard]] inline SlotError MakeSlotError(SlotErrc code, int address = -1, std::string reply = {},
                                             int cells_done = 0) {
  SlotError e;
  e.code = code;
  e.address = address;
  e.reply = std::move(reply);
  e.cells_done = cells_done;
  return e;
}

// True for failures after which nothing more can be done on the link: the
// device is silent, the port is gone, or it takes no commands.
[[nodiscard]] inline bool LosesDevice(const SlotError& e) {
  return e.code == SlotErrc::kNoAnswer || e.code == SlotErrc::kPortLost || e.code == SlotErrc::kSendFailed ||
         e.code == SlotErrc::kNotConnected;
}

}  // namespace pelikor

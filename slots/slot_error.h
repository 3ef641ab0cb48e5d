#pragma once
// Why a slot operation stopped, as a value for every program to word its own way.

#include <string>

namespace pelikor {

enum class SlotErrc {
  kNotConnected,     // nothing was sent
  kNoAnswer,         // a command that has a reply got the empty line
  kUnreadableReply,  // a reply that cannot be right (reply holds it as received)
  kSendFailed,       // the port did not take a command line
  kStopped,          // stopped before the slot was begun; nothing of it was sent
  kVerifyFailed,     // read back, a cell differs from what was written
};

struct SlotError {
  SlotErrc code = SlotErrc::kNoAnswer;
  int address = -1;     // bank-relative address of the cell concerned; -1: none (the bank-select, a stop)
  std::string reply;    // kUnreadableReply: the reply line as received
  int cells_done = 0;   // cells read or written before it stopped
  // kVerifyFailed: what was read back and what was written there; -1 where
  // the read back ended before the cell.
  int got = -1, want = -1;
  // WriteSlotImage: the write was sent whole and the failure came while
  // reading it back (kVerifyFailed always).
  bool verifying = false;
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

}  // namespace pelikor

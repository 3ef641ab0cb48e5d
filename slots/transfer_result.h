#pragma once

namespace pelikor {

// How a slot transfer ended; the user has been told in each case.
enum class TransferResult {
  kDone,          // everything sent (and read); "OK" shown
  kNotConnected,  // nothing sent
  kRefused,       // input refused before anything was sent
  kNoAnswer,      // the device stopped answering during a read
  kSendFailed,    // a send failed during a write; the slot may be partly written
};

}  // namespace pelikor

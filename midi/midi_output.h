#pragma once
// An open MIDI output port: sends messages to one port of the MIDI system.

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "midi/midi_error.h"

namespace pelikor::midi {

class MidiOutput {
 public:
  // Closes the port; on JACK waiting at most 2 s, or until the stop of the
  // system that opened it.
  ~MidiOutput();
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;

  // Sends message as one MIDI message, byte for byte: a SysEx F0 ... F7, or any
  // other whole message; nothing checks it. Returns success only once the
  // message has been handed over: on ALSA to the sequencer (opened
  // non-blocking; a full queue is kSendFailed, as is an incomplete message);
  // on JACK once the server has run a cycle of this port's that began after
  // the message was queued, which put it into the port's buffer while that
  // cycle's graph connected the port to the one opened (a few
  // milliseconds). Otherwise: kUnconfirmed when that cycle's graph did not
  // (someone disconnected it, perhaps for a moment: the message went
  // nowhere), kGone when the server shut down first, kNoAnswer when the server
  // ran no such cycle within 2 s (stopped), kStopped on stop, kSendFailed
  // when the message is empty or did not fit.
  [[nodiscard]] MidiError Send(std::span<const std::uint8_t> message);

  // The port's name as the system lists it.
  [[nodiscard]] const std::string& name() const;

 private:
  friend class MidiSystem;
  struct Impl;
  explicit MidiOutput(std::unique_ptr<Impl> impl);
  [[nodiscard]] static Opened<MidiOutput> Open(MidiApi api, std::string_view port, std::stop_token stop);

  std::unique_ptr<Impl> impl_;
};

}  // namespace pelikor::midi

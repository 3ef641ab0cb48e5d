#pragma once
// An open MIDI output port: sends messages to one port of the MIDI system.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "midi/midi_error.h"

namespace pelikor::midi {

class MidiOutput {
 public:
  // On JACK waits up to a second until messages already sent have left.
  ~MidiOutput();
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;

  // Sends message as one MIDI message, byte for byte: a SysEx F0 ... F7, or any
  // other whole message; nothing checks it. kSendFailed when the message is
  // empty or the system refuses it (ALSA refuses an incomplete message).
  //
  // How long it waits: on ALSA not at all (the sequencer is opened
  // non-blocking; a full sequencer queue is kSendFailed). On JACK the message
  // goes into RtMidi's ring buffer (16 KiB), which the server empties every
  // cycle, a few milliseconds; only while that buffer is full - the server
  // has stopped running with that much unsent - does Send wait, yielding,
  // for room. A slot message is at most 16 bytes, so that takes a thousand
  // sends into a stalled server.
  [[nodiscard]] MidiError Send(std::span<const std::uint8_t> message);

  // The port's name as the system lists it.
  [[nodiscard]] const std::string& name() const;

 private:
  friend class MidiSystem;
  struct Impl;
  explicit MidiOutput(std::unique_ptr<Impl> impl);
  [[nodiscard]] static Opened<MidiOutput> Open(MidiApi api, std::string_view port);

  std::unique_ptr<Impl> impl_;
};

}  // namespace pelikor::midi

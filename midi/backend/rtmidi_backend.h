#pragma once
// What midi/ needs around RtMidi, which it uses for ALSA (JACK goes through
// jack_endpoint.h), and around the JACK server's name; included by midi/*.cpp
// only, so that no other code sees RtMidi.

#include <RtMidi.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_error.h"

namespace pelikor::midi::backend {

// The client name other MIDI programs show for Pelikor's ports.
inline constexpr const char* kClientName = "Pelikor";

[[nodiscard]] RtMidi::Api ToRtMidi(MidiApi api);

// Keeps ALSA's and JACK's own diagnostics off stderr: a missing MIDI system
// reaches the user as a MidiError, in Czech. Affects the whole process.
void QuietLibraries();

// True when the ALSA sequencer opens.
[[nodiscard]] bool AlsaUsable();
// The JACK server a client that opens now connects to: the one
// JACK_DEFAULT_SERVER names, or the default one.
[[nodiscard]] std::string JackServer();
// True when that server runs; never starts one. A running server that
// refuses the client (busy with a slow client) is asked twice more, within
// 1.5 s.
[[nodiscard]] bool JackRunning(const std::string& server = JackServer());

// RtMidi's error callback for one RtMidi object: remembers the first error
// since the last Take instead of printing it. RtMidi may call it from its
// input thread, hence the lock.
class ErrorTrap {
 public:
  void Install(RtMidi& m) { m.setErrorCallback(&ErrorTrap::Catch, this); }
  // The error caught since the last call, if any.
  [[nodiscard]] std::optional<std::string> Take();

 private:
  static void Catch(RtMidiError::Type type, const std::string& text, void* self);
  std::mutex mutex_;
  std::optional<std::string> caught_;
};

// A new RtMidi object of that API with its error trap installed, or null
// with detail set (as when the JACK server has gone).
[[nodiscard]] std::unique_ptr<RtMidiOut> MakeOut(MidiApi api, ErrorTrap& trap, std::string& detail);
[[nodiscard]] std::unique_ptr<RtMidiIn> MakeIn(MidiApi api, ErrorTrap& trap, std::string& detail);

// The port names as RtMidi lists them; empty when listing fails.
[[nodiscard]] std::vector<std::string> PortNames(RtMidi& m, ErrorTrap& trap);

// Connects m to the listed port that `port` names (see ChoosePort), through a
// port of its own called local; name gets the listed name. The error's port
// is `port`.
[[nodiscard]] MidiError ConnectPort(RtMidi& m, ErrorTrap& trap, std::string_view port, const char* local,
                                    std::string& name);

}  // namespace pelikor::midi::backend

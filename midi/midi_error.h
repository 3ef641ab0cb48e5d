#pragma once
// Failures of the MIDI layer, as values.

#include <memory>
#include <string>

namespace pelikor::midi {

// The MIDI systems Pelikor can use, in the order it tries them.
enum class MidiApi {
  kAlsa,  // the ALSA sequencer (/dev/snd/seq)
  kJack,  // a running JACK server
};

enum class MidiErrc {
  kNone,
  kNoSystem,       // neither the ALSA sequencer nor a JACK server could be reached
  kNoSuchPort,     // no listed port has that name or number
  kAmbiguousPort,  // the text is part of several port names
  kOpenFailed,     // the port is listed but would not open (it may have just gone)
  kSendFailed,     // the MIDI system refused the message
  kNotBuiltIn,     // this build has no MIDI at all (the Windows companion)
};

struct MidiError {
  MidiErrc code = MidiErrc::kNone;
  std::string port;    // the port as the user named it, where one is concerned
  std::string detail;  // what the MIDI system said, in English: for logs, never shown as is

  [[nodiscard]] bool ok() const { return code == MidiErrc::kNone; }
};

// What opening a port (or the system) gave.
template <typename T>
struct Opened {
  std::unique_ptr<T> port;  // null exactly when error is set
  MidiError error;
};

}  // namespace pelikor::midi

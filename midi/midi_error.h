#pragma once
// Failures of the MIDI layer, as values.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace pelikor::midi {

// The MIDI systems Pelikor can use, in the order it tries them.
enum class MidiApi {
  kAlsa,  // the ALSA sequencer (/dev/snd/seq)
  kJack,  // a running JACK server
};

// Which system the user asked for.
enum class MidiApiChoice {
  kAuto,  // ALSA when its sequencer opens, otherwise JACK when a server runs
  kAlsa,
  kJack,  // the server JACK_DEFAULT_SERVER names, or the default one
};

enum class MidiErrc {
  kNone,
  kNoSystem,       // neither the ALSA sequencer nor a JACK server could be reached
  kNoSuchPort,     // no listed port has that name or number
  kAmbiguousPort,  // the text is part of several port names
  kOpenFailed,     // the port is listed but would not open (it may have just gone)
  kSendFailed,     // the MIDI system refused the message
  kNoAnswer,       // the MIDI system did not answer within the time allowed (a JACK server stopped)
  kGone,           // the JACK server shut down, or the port's connection went, before the message left
  kUnconfirmed,    // JACK: the cycle that took the message out did not connect the port to its target
  kStopped,        // the caller stopped the wait
  kNotBuiltIn,     // this build has no MIDI at all (the Windows companion)
};

struct MidiError {
  MidiError() = default;
  MidiError(MidiErrc c, std::string p, std::string d = {}, MidiApiChoice a = MidiApiChoice::kAuto,
            std::vector<std::string> names = {})
      : code(c), port(std::move(p)), detail(std::move(d)), asked(a), candidates(std::move(names)) {}

  MidiErrc code = MidiErrc::kNone;
  std::string port;    // the port as the user named it, where one is concerned
  std::string detail;  // what the MIDI system said, in English: for logs, never shown as is
  MidiApiChoice asked = MidiApiChoice::kAuto;  // kNoSystem: the system that was asked for
  // kNoSuchPort, kAmbiguousPort: the ports the text could have meant (for
  // kNoSuchPort those containing it anywhere, or else all of them).
  std::vector<std::string> candidates;

  [[nodiscard]] bool ok() const { return code == MidiErrc::kNone; }
};

// An open port, or why it could not be opened.
template <typename T>
using Opened = Result<std::unique_ptr<T>, MidiError>;

}  // namespace pelikor::midi

#include "midi/backend/rtmidi_backend.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>

#include "midi/port_choice.h"

namespace pelikor::midi::backend {
namespace {

void SilentJack(const char*) {}
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

RtMidi::Api ToRtMidi(MidiApi api) { return api == MidiApi::kAlsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK; }

void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    jack_set_error_function(&SilentJack);
    jack_set_info_function(&SilentJack);
    snd_lib_error_set_handler(&SilentAlsa);
  });
}

bool AlsaUsable() {
  QuietLibraries();
  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
  snd_seq_close(seq);
  return true;
}

std::string JackServer() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  return name != nullptr && *name != '\0' ? name : "default";
}

bool JackRunning(const std::string& server) {
  QuietLibraries();
  // A running server refuses a new client while one of its clients is slow
  // to answer (about 2 s under load); only "no server to talk to" is final.
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        kClientName, static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, server.c_str());
    if (client != nullptr) {
      jack_client_close(client);
      return true;
    }
    if ((status & JackServerFailed) != 0 || attempt == kAttempts) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250) * attempt);
  }
}

std::optional<std::string> ErrorTrap::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(caught_, std::nullopt);
}

void ErrorTrap::Catch(RtMidiError::Type type, const std::string& text, void* self) {
  if (type == RtMidiError::DEBUG_WARNING) return;
  auto* trap = static_cast<ErrorTrap*>(self);
  std::lock_guard lock(trap->mutex_);
  if (!trap->caught_) trap->caught_ = text;
}

namespace {

// RtMidi says that its JACK server refused the client on std::cerr while the
// object is being made, before a trap can be installed; this takes it from
// there. One at a time: std::cerr is the process's.
class CerrCatch {
 public:
  CerrCatch() : lock_(Mutex()), old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CerrCatch() { std::cerr.rdbuf(old_); }
  CerrCatch(const CerrCatch&) = delete;
  CerrCatch& operator=(const CerrCatch&) = delete;
  [[nodiscard]] std::string Text() const { return text_.str(); }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  std::lock_guard<std::mutex> lock_;
  std::ostringstream text_;
  std::streambuf* old_;
};

template <typename T>
std::unique_ptr<T> Make(MidiApi api, ErrorTrap& trap, std::string& detail) {
  QuietLibraries();
  // A JACK server that took the probe's client may refuse this one a moment
  // later, while another of its clients is slow to answer: ask again, a few
  // times, before saying that there is no MIDI (never that a port is missing).
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    std::unique_ptr<T> m;
    std::string complaint;
    try {
      CerrCatch caught;
      m = std::make_unique<T>(ToRtMidi(api), kClientName);
      complaint = caught.Text();
    } catch (const RtMidiError& e) {
      detail = e.getMessage();
      return nullptr;
    } catch (const std::exception& e) {
      detail = e.what();
      return nullptr;
    }
    if (complaint.find_first_not_of(" \n") == std::string::npos) {
      trap.Install(*m);
      return m;
    }
    if (attempt == kAttempts) {
      const auto from = complaint.find_first_not_of(" \n");
      detail = complaint.substr(from, complaint.find_last_not_of(" \n") + 1 - from);
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250) * attempt);
  }
}

}  // namespace

std::unique_ptr<RtMidiOut> MakeOut(MidiApi api, ErrorTrap& trap, std::string& detail) {
  return Make<RtMidiOut>(api, trap, detail);
}

std::unique_ptr<RtMidiIn> MakeIn(MidiApi api, ErrorTrap& trap, std::string& detail) {
  return Make<RtMidiIn>(api, trap, detail);
}

std::vector<std::string> PortNames(RtMidi& m, ErrorTrap& trap) {
  std::vector<std::string> names;
  try {
    const unsigned count = m.getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(m.getPortName(i));
  } catch (const std::exception&) {
    return {};
  }
  if (trap.Take()) return {};
  return names;
}

MidiError ConnectPort(RtMidi& m, ErrorTrap& trap, std::string_view port, const char* local, std::string& name) {
  MidiError error{MidiErrc::kNone, std::string(port), {}};
  const auto names = PortNames(m, trap);
  const auto choice = ChoosePort(names, port);
  if (!choice) {
    error.code = choice.error() == PortChoiceErrc::kAmbiguous ? MidiErrc::kAmbiguousPort : MidiErrc::kNoSuchPort;
    error.candidates = PortCandidates(names, port);
    return error;
  }
  const std::size_t index = *choice;
  try {
    m.openPort(static_cast<unsigned>(index), local);
  } catch (const std::exception& e) {
    (void)trap.Take();
    error.code = MidiErrc::kOpenFailed;
    error.detail = e.what();
    return error;
  }
  // RtMidi reports a refused connection through the trap and may still
  // count the port as open.
  if (auto caught = trap.Take(); caught || !m.isPortOpen()) {
    error.code = MidiErrc::kOpenFailed;
    error.detail = caught.value_or("the port did not open");
    return error;
  }
  name = names[index];
  return error;
}

}  // namespace pelikor::midi::backend

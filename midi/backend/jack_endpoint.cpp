#include "midi/backend/jack_endpoint.h"

#include <jack/midiport.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "midi/backend/bounded_call.h"
#include "midi/port_choice.h"

namespace pelikor::midi::backend {
namespace {

constexpr std::size_t kQueueBytes = 1 << 16;
// With the 4-byte length in front, the longest event takes 32772 bytes, so one fits in an empty
// queue of 65536 but two do not.
constexpr std::size_t kLongestEvent = 1 << 15;

}  // namespace

std::vector<std::string> Names(jack_client_t* client, unsigned long flags) {
  std::vector<std::string> names;
  const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
  // JACK returns null rather than an empty list when no port matches, hence the test of the array
  // itself before its entries.
  for (const char** p = ports; p != nullptr && *p != nullptr; ++p) names.emplace_back(*p);
  jack_free(ports);
  return names;
}

jack_client_t* OpenClient(const std::string& server, jack_status_t& status) {
  // JackServerName makes libjack read the extra server argument, and JackNoStartServer keeps a
  // mere probe from launching a server.
  return jack_client_open("Pelikor", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                          server.c_str());
}

std::optional<JackPorts> ListJackPorts(const std::string& server) {
  jack_status_t status{};
  jack_client_t* client = OpenClient(server, status);
  if (client == nullptr) return std::nullopt;
  // Directions are the server's: a port that is an input there is one we can send to, so it goes
  // into outputs, the first member.
  JackPorts ports{Names(client, JackPortIsInput), Names(client, JackPortIsOutput)};
  jack_client_close(client);
  return ports;
}

std::shared_ptr<JackEndpoint> JackEndpoint::Open(const std::string& server, const char* local, OnEvent on_event,
                                                 std::string& detail) {
  std::shared_ptr<JackEndpoint> e(new JackEndpoint);
  // Read before the move on the next line, which may leave on_event empty; the direction of the
  // whole endpoint hangs on it.
  e->input_ = static_cast<bool>(on_event);
  e->on_event_ = std::move(on_event);
  // Only an output has a queue. It has to exist before activation, as Process reads it from the
  // first cycle on.
  if (!e->input_) e->queue_ = jack_ringbuffer_create(kQueueBytes);
  jack_status_t status{};
  e->client_ = OpenClient(server, status);
  if (e->client_ == nullptr) {
    detail = "the JACK server refused a client (status " + std::to_string(static_cast<int>(status)) + ")";
    // On this and the later failures the shared pointer goes out of scope, and the destructor
    // releases whatever was made so far.
    return nullptr;
  }
  e->port_ = jack_port_register(e->client_, local, JACK_DEFAULT_MIDI_TYPE,
                                e->input_ ? JackPortIsInput : JackPortIsOutput, 0);
  if (e->port_ == nullptr) {
    detail = "no port could be registered";
    return nullptr;
  }
  jack_on_shutdown(e->client_, &JackEndpoint::ShutDown, e.get());
  // The callbacks are set before jack_activate, because JACK does not take them on an active
  // client and cycles start with activation.
  if (jack_set_process_callback(e->client_, &JackEndpoint::Process, e.get()) != 0 || jack_activate(e->client_) != 0) {
    detail = "the client would not activate";
    return nullptr;
  }
  return e;
}

std::vector<std::string> JackEndpoint::Peers() const {
  return Names(client_, input_ ? JackPortIsOutput : JackPortIsInput);
}

MidiErrc JackEndpoint::Connect(const std::string& remote, std::string& detail) {
  if (jack_port_by_name(client_, remote.c_str()) == nullptr) {
    detail = "the port has gone";
    return MidiErrc::kOpenFailed;
  }
  target_ = remote;
  has_target_.store(true);
  // EEXIST: connected already, as a patchbay connects every new port at once.
  const std::string mine = jack_port_name(port_);
  const int connected =
      input_ ? jack_connect(client_, remote.c_str(), mine.c_str()) : jack_connect(client_, mine.c_str(), remote.c_str());
  if (connected != 0 && connected != EEXIST) {
    detail = "the connection was refused";
    return MidiErrc::kOpenFailed;
  }
  // JACK applies a connection from the first cycle after the graph changes,
  // and that switch waits while a client is late; what is sent before is
  // lost. So a cycle whose graph holds the connection is awaited, bounded,
  // as someone may remove it at once.
  const std::uint64_t from = cycles();
  const auto until = std::chrono::steady_clock::now() + kConnectLimit;
  while (carrying_cycles_.load() == 0 && std::chrono::steady_clock::now() < until && !shut_down())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (shut_down()) {
    detail = "the JACK server shut down";
    return MidiErrc::kOpenFailed;
  }
  if (carrying_cycles_.load() > 0) return MidiErrc::kNone;
  if (cycles() == from) {
    detail = "the JACK server ran no cycle";
    return MidiErrc::kNoAnswer;
  }
  detail = "the connection was removed again in every cycle";
  return MidiErrc::kOpenFailed;
}

JackEndpoint::~JackEndpoint() {
  if (client_ != nullptr && !shut_down()) {
    // Deactivating stops the calls to Process, so the queue can be freed below.
    jack_deactivate(client_);
    jack_client_close(client_);
  }
  if (queue_ == nullptr) return;
  // A null client means that Open failed before any process thread could hold the queue.
  if (client_ == nullptr || !shut_down()) {
    jack_ringbuffer_free(queue_);
    return;
  }
  // A client of a server gone is left as it is, and so is its queue, which
  // its process thread may still hold: kept where the leak checker sees it
  // reachable, one per server that died under an open port.
  static std::mutex mutex;
  static auto* kept = new std::vector<jack_ringbuffer_t*>;
  std::lock_guard lock(mutex);
  kept->push_back(queue_);
}

// The ring buffer is lock-free for one writer and one reader only. Process is the reader, so calls
// to Queue must not overlap each other.
bool JackEndpoint::Queue(std::span<const std::uint8_t> message) {
  if (queue_ == nullptr || message.empty() || message.size() > kLongestEvent) return false;
  const auto length = static_cast<std::uint32_t>(message.size());
  // Space for the length and the bytes is checked together, so a message is queued whole or not at
  // all: 3 bytes of MIDI need 7 free.
  if (jack_ringbuffer_write_space(queue_) < sizeof length + length) return false;
  jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(&length), sizeof length);
  jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(message.data()), length);
  return true;
}

bool JackEndpoint::connected() const { return !shut_down() && port_ != nullptr && jack_port_connected(port_) > 0; }

bool JackEndpoint::CarriedNow() const {
  // On the process thread libjack reads the graph of the cycle running,
  // without waiting for a change pending.
  return has_target_.load() && jack_port_connected_to(port_, target_.c_str()) > 0;
}

int JackEndpoint::Process(jack_nframes_t frames, void* self) {
  auto* e = static_cast<JackEndpoint*>(self);
  const bool carried_before = e->CarriedNow();
  void* buffer = jack_port_get_buffer(e->port_, frames);
  std::uint64_t taken = 0;
  if (e->input_) {
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0 && e->on_event_)
        e->on_event_(std::span<const std::uint8_t>(event.buffer, event.size));
    }
  } else {
    jack_midi_clear_buffer(buffer);
    std::uint32_t length = 0;
    while (jack_ringbuffer_read_space(e->queue_) >= sizeof length) {
      jack_ringbuffer_peek(e->queue_, reinterpret_cast<char*>(&length), sizeof length);
      if (jack_ringbuffer_read_space(e->queue_) < sizeof length + length) break;  // half written: next cycle
      jack_ringbuffer_read_advance(e->queue_, sizeof length);
      jack_midi_data_t* room = jack_midi_event_reserve(buffer, 0, length);
      if (room != nullptr) {
        jack_ringbuffer_read(e->queue_, reinterpret_cast<char*>(room), length);
        ++taken;
      } else {
        jack_ringbuffer_read_advance(e->queue_, length);
        e->dropped_.fetch_add(1);
      }
    }
  }
  // Asked again at the end: a graph that changed under the cycle carried
  // what was taken perhaps not at all, which counts as not.
  const bool carried = carried_before && e->CarriedNow();
  if (!carried && taken > 0) e->uncarried_.fetch_add(taken);
  if (carried) e->carrying_cycles_.fetch_add(1);
  // Counted last: a cycle counted has emptied what was queued before it began.
  e->cycles_.fetch_add(1);
  return 0;
}

JackOpened OpenJackPort(const std::string& server, const std::string& text, const char* local,
                        JackEndpoint::OnEvent on_event) {
  JackOpened opened;
  opened.error.port = text;
  std::string detail;
  auto e = JackEndpoint::Open(server, local, std::move(on_event), detail);
  if (!e) {
    opened.error.code = MidiErrc::kNoSystem;
    opened.error.asked = MidiApiChoice::kJack;
    opened.error.detail = detail;
    return opened;
  }
  const auto names = e->Peers();
  const auto choice = ChoosePort(names, text);
  if (!choice) {
    opened.error.code = choice.error() == PortChoiceErrc::kAmbiguous ? MidiErrc::kAmbiguousPort : MidiErrc::kNoSuchPort;
    opened.error.candidates = PortCandidates(names, text);
    return opened;
  }
  const std::string& name = names[*choice];
  if (const MidiErrc failed = e->Connect(name, detail); failed != MidiErrc::kNone) {
    opened.error.code = failed;
    opened.error.detail = detail;
    return opened;
  }
  opened.endpoint = std::move(e);
  opened.name = name;
  return opened;
}

void CloseJackPort(std::shared_ptr<JackEndpoint> endpoint, std::stop_token stop) {
  if (!endpoint) return;
  (void)RunBounded(
      [e = std::move(endpoint)]() mutable {
        // The destructor runs here, on the bounded thread, provided that no one else still shares
        // the endpoint. The lambda returns a value because RunBounded stores the result in an
        // optional, which cannot hold void.
        e.reset();
        return true;
      },
      kCloseLimit, std::move(stop));
}

// Only sets the flag, since JACK wants this callback to do as little as a signal handler; Connect,
// connected and the destructor act on it later.
void JackEndpoint::ShutDown(void* self) { static_cast<JackEndpoint*>(self)->shut_down_.store(true); }

}  // namespace pelikor::midi::backend

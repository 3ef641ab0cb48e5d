/*
 * Serves a DeviceModel on a pseudo-terminal. The thread begun by Start runs Serve, which polls the
 * master side and an eventfd and passes input to HandleBytes; that splits it into commands,
 * collects the model's replies and has Answer send them as the faults demand. Other threads change
 * the state under mutex_ and call Wake, so that a sleeping poll notices. Delays and replies run
 * with the mutex free, so callers are not held up by a slow reply.
 */
#include "sim/simulated_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/io_posix.h"
#include "device/serial_platform.h"

namespace pelikor::sim {

namespace {

constexpr milliseconds kStreamPeriod{5};
const std::string kStreamChunk(1024, 'x');
constexpr std::string_view kUnsolicitedLine = "nevyzadany radek\r\n";

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
std::string SysError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

Result<std::unique_ptr<SimulatedDevice>, SimError> SimulatedDevice::Start(const Options& options) {
  // The constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<SimulatedDevice> d(new SimulatedDevice());
  d->options_ = options;
  if (!options.memory_file.empty()) {
    // A file that cannot be found is no error: the model then keeps its example memory. One that
    // exists but does not load stops the start.
    struct stat st{};
    if (::stat(options.memory_file.c_str(), &st) == 0) {
      auto m = LoadMemory(options.memory_file);
      if (!m) return Fail(m.error());
      d->model_ = DeviceModel(*m);
    }
  }
  // Must follow the loading above, which replaces the whole model and with it the style, padding
  // and corrupt address set here.
  d->UseFaults(options.faults);
  d->wake_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!d->wake_) return Fail(SimError{SysError("eventfd")});
  if (auto e = d->OpenLine(); !e.ok()) return Fail(e);
  // Started last, so nothing above needs the lock. The raw pointer stays valid because the
  // destructor joins the thread before the members go.
  d->thread_ = std::thread([raw = d.get()] { raw->Serve(); });
  return d;
}

SimulatedDevice::~SimulatedDevice() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Serve may be in a poll without a timeout and would not see stop_ otherwise. The line is closed
  // only after the join, as the thread still uses its descriptor.
  Wake();
  if (thread_.joinable()) thread_.join();
  CloseLine();
  if (!options_.link.empty()) ::unlink(options_.link.c_str());
}

SimError SimulatedDevice::OpenLine() {
  // Both descriptors stay in locals until every step has succeeded, so an early return closes them
  // and leaves the members as they were.
  UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
    return {SysError("posix_openpt")};
  char name[128];
  if (::ptsname_r(master.get(), name, sizeof name) != 0)
    return {SysError("ptsname")};
  UniqueFd keeper(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!keeper)
    return {SysError(name)};
  // In the terminal's default mode our replies would be echoed back to the master as if they were
  // commands, and line ends would be rewritten.
  if (auto e = io::MakeRaw(keeper.get()); !e.ok())
    return {"raw mode: " + e.text()};
  ::fcntl(master.get(), F_SETFL, ::fcntl(master.get(), F_GETFL) | O_NONBLOCK);
  if (!options_.link.empty()) {
    struct stat st{};
    // lstat looks at the link itself, so a leftover link to a vanished terminal is found too; stat
    // would fail on it and symlink() would then refuse the name.
    if (::lstat(options_.link.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) return {options_.link + " exists and is not a symbolic link; it is left alone"};
      ::unlink(options_.link.c_str());
    }
    if (::symlink(name, options_.link.c_str()) != 0) {
      return {SysError(options_.link.c_str())};
    }
  }
  master_ = std::move(master);
  keeper_ = std::move(keeper);
  device_path_ = name;
  hung_up_ = false;
  // Drops a command cut short by a hang-up, so that it does not run into the first one on the new
  // line.
  partial_.clear();
  return {};
}

void SimulatedDevice::UseFaults(const Faults& faults) {
  faults_ = faults;
  // The model keeps its own copies of these three, so assigning faults_ alone would not change its
  // replies.
  model_.style = faults.style;
  model_.padding = faults.padding;
  model_.corrupt_address = faults.corrupt_address;
}

void SimulatedDevice::CloseLine() {
  master_.reset();
  keeper_.reset();
}

std::string SimulatedDevice::Path() const {
  std::lock_guard lock(mutex_);
  return options_.link.empty() ? device_path_ : options_.link;
}

std::string SimulatedDevice::DevicePath() const {
  std::lock_guard lock(mutex_);
  return device_path_;
}

void SimulatedDevice::SetFaults(const Faults& faults) {
  {
    std::lock_guard lock(mutex_);
    UseFaults(faults);
    // The "after N commands" faults count from this call, not from the start.
    commands_ = 0;
  }
  Wake();  // the serving thread may be waiting on what the old faults asked for
}

std::vector<ReceivedLine> SimulatedDevice::Received() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> SimulatedDevice::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.line);
  return out;
}

std::string SimulatedDevice::ReceivedBytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

void SimulatedDevice::ClearRecord() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  bytes_.clear();
}

Memory SimulatedDevice::MemorySnapshot() const {
  std::lock_guard lock(mutex_);
  return model_.memory();
}

void SimulatedDevice::SetMemory(const Memory& m) {
  std::lock_guard lock(mutex_);
  // Does not set the model's written flag, so the memory file is not saved until a later write
  // command.
  model_.memory() = m;
}

void SimulatedDevice::Send(std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    outgoing_.push_back(std::move(bytes));
    ++queued_;
  }
  Wake();
}

void SimulatedDevice::AwaitSent() const {
  const auto until = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      // Compares counts because Serve empties outgoing_ before it writes; an empty queue would not
      // show that the bytes have gone out.
      if (written_ >= queued_) return;
    }
    if (Clock::now() >= until) return;
    std::this_thread::sleep_for(milliseconds{1});
  }
}

void SimulatedDevice::HangUp() {
  {
    std::lock_guard lock(mutex_);
    hangup_requested_ = true;
  }
  Wake();
  // Returns once the line is down, so a caller can rely on it.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (hung_up_ || stop_) return;
    }
    std::this_thread::sleep_for(milliseconds{1});
  }
}

SimError SimulatedDevice::Replug() {
  {
    std::lock_guard lock(mutex_);
    if (!hung_up_) return {"the line is not hung up"};
    // Serve watches only the eventfd while the line is down, so the new master is polled only
    // after the Wake below.
    if (auto e = OpenLine(); !e.ok()) return e;
  }
  Wake();
  return {};
}

bool SimulatedDevice::IsHungUp() const {
  std::lock_guard lock(mutex_);
  return hung_up_;
}

void SimulatedDevice::Wake() {
  // An eventfd adds up what is written to it and stays readable until read, so a wake sent before
  // poll begins is not lost and several merge into one.
  const std::uint64_t one = 1;
  (void)io::Write(wake_.get(), &one, sizeof one);
}

void SimulatedDevice::WriteAll(std::string_view bytes) {
  int fd;
  {
    std::lock_guard lock(mutex_);
    // The copy stays valid outside the lock: while the thread runs, only that thread closes the
    // line, and Replug sets a new one only after a hang-up.
    fd = master_.get();
  }
  while (!bytes.empty() && fd >= 0) {
    const ssize_t n = io::Write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // A full line gets 100 ms to make room, then the remaining bytes are dropped, so a client
      // that does not read cannot block the thread for good.
      if (io::WaitFor(fd, POLLOUT, io::Clock::now() + milliseconds{100}) != io::Wait::kReady) return;
    } else {
      return;
    }
  }
}

void SimulatedDevice::Answer(const std::string& reply, const Faults& f) {
  std::string wire = f.garbage;
  if (!f.empty_lines) wire += reply;
  wire += f.cr_without_lf ? "\r" : "\r\n";
  if (f.extra_line) wire += kUnsolicitedLine;
  if (f.reply_delay.count() > 0) std::this_thread::sleep_for(f.reply_delay);
  const std::size_t pieces = static_cast<std::size_t>(std::max(1, f.pieces));
  // Rounds up: 8 bytes in 3 pieces go as 3, 3 and 2. A short reply may need fewer pieces than
  // asked: "S\r\n" with 64 goes as three single bytes. The line end keeps wire from being empty,
  // so size is at least 1.
  const std::size_t size = (wire.size() + pieces - 1) / pieces;
  for (std::size_t at = 0; at < wire.size(); at += size) {
    if (at > 0) std::this_thread::sleep_for(f.piece_gap);
    WriteAll(std::string_view(wire).substr(at, size));
  }
}

void SimulatedDevice::HandleBytes(const char* data, std::size_t n) {
  std::vector<std::string> replies;
  Faults f;
  bool hang_up = false;
  {
    std::lock_guard lock(mutex_);
    // One copy serves this whole read, since Answer uses it after the lock is released.
    f = faults_;
    bytes_.append(data, n);
    for (std::size_t i = 0; i < n; ++i) {
      if (data[i] != '\r') {
        // Kept between reads, so " R4" followed by "9\r" still makes one command.
        partial_ += data[i];
        continue;
      }
      lines_.push_back({Clock::now(), partial_});
      ++commands_;
      // commands_ already includes this command: with gone_after 2, the third is the first to be
      // ignored.
      const bool gone = f.gone_after >= 0 && commands_ > f.gone_after;
      const bool write = partial_.size() > 1 && partial_[0] == ' ' && (partial_[1] == 'P' || partial_[1] == 'W');
      auto reply = gone || (f.stores_nothing && write) ? std::nullopt : model_.Handle(partial_);
      // Replaces only the reply; the model has already handled the line, so a write still takes
      // effect. It can also answer a command that normally has no reply, but mute still holds it
      // back.
      if (const auto it = f.replies.find(partial_); it != f.replies.end()) reply = it->second;
      partial_.clear();
      const bool mute = gone || f.silent || (f.silent_after >= 0 && commands_ > f.silent_after);
      if (reply && !mute) replies.push_back(*std::move(reply));
      if (f.hangup_after >= 0 && commands_ >= f.hangup_after) hang_up = true;
    }
    // One save covers all writes in this read. A failed save is reported and serving goes on with
    // the memory as changed.
    if (model_.TakeWritten() && !options_.memory_file.empty()) {
      if (const SimError e = SaveMemory(options_.memory_file, model_.memory()); !e.ok())
        std::fprintf(stderr, "pelikor-sim: %s\n", e.what.c_str());
    }
  }
  for (const auto& r : replies) Answer(r, f);
  // Comes after the replies, so the answer to the Nth command is still sent before the line drops.
  if (hang_up) {
    std::lock_guard lock(mutex_);
    CloseLine();
    hung_up_ = true;
  }
}

void SimulatedDevice::Serve() {
  for (;;) {
    int master = -1;
    bool stream = false;
    bool deaf = false;
    std::vector<std::string> outgoing;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      if (hangup_requested_) {
        CloseLine();
        hung_up_ = true;
        hangup_requested_ = false;
      }
      if (!hung_up_) master = master_.get();
      stream = faults_.stream;
      deaf = faults_.deaf;
      outgoing.swap(outgoing_);
    }
    for (const auto& o : outgoing) WriteAll(o);
    if (!outgoing.empty()) {
      std::lock_guard lock(mutex_);
      written_ += outgoing.size();
    }

    // With no events requested, input stays unread and piles up, though poll still reports
    // hang-ups and errors.
    pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {master, static_cast<short>(deaf ? 0 : POLLIN), 0}};
    // Streaming needs the timeout to send a chunk at least every 5 ms; otherwise the thread sleeps
    // until input or Wake.
    const int r = ::poll(fds, master >= 0 ? 2 : 1, stream && master >= 0 ? static_cast<int>(kStreamPeriod.count()) : -1);
    if (r < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      // Reading resets the eventfd; left unread, it would make every later poll return at once.
      std::uint64_t v;
      (void)io::Read(wake_.get(), &v, sizeof v);
    }
    if (master >= 0 && (fds[1].revents & POLLIN)) {
      char buf[4096];
      const ssize_t n = io::Read(master, buf, sizeof buf);
      if (n > 0) HandleBytes(buf, static_cast<std::size_t>(n));
    } else if (master >= 0 && (fds[1].revents & (POLLHUP | POLLERR))) {
      // Our keeper holds the slave open, so this is a passing state; do not spin on it.
      std::this_thread::sleep_for(milliseconds{5});
    }
    if (stream && master >= 0) (void)io::Write(master, kStreamChunk.data(), kStreamChunk.size());
  }
}

}  // namespace pelikor::sim

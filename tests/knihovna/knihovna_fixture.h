#pragma once
// What the slot library's tests share: a simulator, a row per reply style,
// a pacer that can hold the worker at a chosen wait, and the window driven
// by its keys.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "device/commands.h"
#include "device/pacer.h"
#include "knihovna/display_text.h"
#include "knihovna/library_window.h"
#include "sim/device_model.h"
#include "sim/simulated_device.h"
#include "slots/slot_address.h"

namespace pelikor::knihovna::testing {

// A text of the window's tables as the window shows it, its {} places filled.
template <typename... Args>
QString Tr(std::string_view pattern, const Args&... args) {
  return UiText(pattern, args...);
}
// What the slot table gives at row and column in role.
inline QString Cell(LibraryWindow& w, int row, int column, int role = Qt::DisplayRole) {
  return w.model().data(w.model().index(row, column), role).toString();
}

// link: a symbolic link to the device, so that a replugged device keeps its name.
inline std::unique_ptr<sim::SimulatedDevice> StartSim(const sim::Faults& faults = {}, const QString& link = {}) {
  sim::SimulatedDevice::Options o;
  o.faults = faults;
  o.link = link.toStdString();
  auto d = sim::SimulatedDevice::Start(o);
  if (!d) qFatal("simulator: %s", d.error().what.c_str());
  return std::move(d).value();
}

// One row per reply style of the simulator: the window reads what the
// protocol allows, whichever shape the device gives its replies.
inline void AddStyleRows() {
  QTest::addColumn<int>("style");
  for (std::size_t i = 0; i < sim::kReplyStyles.size(); ++i)
    QTest::newRow(std::string(sim::kReplyStyles[i].name).c_str()) << static_cast<int>(i);
}
inline sim::Faults InStyle(int row) {
  sim::Faults f;
  f.style = sim::kReplyStyles[static_cast<std::size_t>(row)].style;
  return f;
}

// Sleeps no wait; holds the worker at wait number hold_at (from 1) until
// Release(), so that a test can act while a slot is half done.
class HoldingPacer : public Pacer {
 public:
  void Wait(std::chrono::milliseconds) override {
    std::unique_lock lock(mutex_);
    if (++waits_ != hold_at_) return;
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    released_ = false;  // a later hold holds again
  }
  void HoldAt(int wait_number) {
    std::lock_guard lock(mutex_);
    hold_at_ = waits_ + wait_number;
    held_ = released_ = false;
  }
  // While held: lets the worker go on, to be held again wait_number waits
  // after the one it was held at (counted here, as the worker cannot move meanwhile).
  void HoldAgainAfter(int wait_number) {
    std::lock_guard lock(mutex_);
    hold_at_ = waits_ + wait_number;
    held_ = false;
    released_ = true;
    changed_.notify_all();
  }
  [[nodiscard]] bool held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waits_ = 0;
  int hold_at_ = -1;
  bool held_ = false;
  bool released_ = false;
};

// Pacing waits of one slot read: the bank-select and 16 character reads
// (byte reads have none).
inline constexpr int kWaitsPerRead = 1 + kDescriptionLength;

inline SlotAddress At(int position) { return {position / kSlotsPerBank, position % kSlotsPerBank}; }

inline std::string Line(const CommandLine& c) { return c.bytes().substr(0, c.bytes().size() - 1); }

// The command lines (without CR) of reading the slot that holds a message of
// message_length bytes as the read finds it: the bank-select, the character
// reads, the first character once more as a byte (which is what shows a
// reply shifted by a stray byte), then the message's bytes.
inline std::vector<std::string> ReadLines(int position, std::size_t message_length) {
  const SlotAddress a = At(position);
  std::vector<std::string> lines{Line(CommandLine::BankSelect(a.bank))};
  for (int k = 0; k < kDescriptionLength; ++k) lines.push_back(Line(CommandLine::CharRead(a.description(k))));
  lines.push_back(Line(CommandLine::ByteRead(a.description(0))));
  for (std::size_t j = 0; j < message_length; ++j)
    lines.push_back(Line(CommandLine::ByteRead(a.message(static_cast<int>(j)))));
  return lines;
}

// Types text key by key, as a keyboard with those letters would (QTest's
// own typing knows only ASCII).
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// A shown window on the simulator's port; its link never sleeps.
struct WindowOnSim {
  explicit WindowOnSim(const sim::Faults& faults = {}) : device(StartSim(faults, folder.filePath("port"))) {
    window = std::make_unique<LibraryWindow>(QString::fromStdString(device->Path()), LinkOptions{{}, &pacer});
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("window not active");
  }
  // A failed check may leave the worker held: let it go before the window waits for it.
  ~WindowOnSim() {
    pacer.Release();
    window.reset();
  }
  // Presses key (with modifiers) on the window, as the keyboard would.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (!window->isActiveWindow()) {  // a box was over it
      window->activateWindow();
      (void)QTest::qWaitForWindowActive(window.get());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
  // Waits until the worker has finished and the window is idle again.
  [[nodiscard]] bool AwaitIdle(int ms = 10000) {
    return QTest::qWaitFor([this] { return !window->busy(); }, ms);
  }
  [[nodiscard]] bool ConnectByKey() {
    Key(Qt::Key_P, Qt::ControlModifier);
    return AwaitIdle() && window->connected();
  }

  QTemporaryDir folder;
  std::unique_ptr<sim::SimulatedDevice> device;
  HoldingPacer pacer;
  std::unique_ptr<LibraryWindow> window;
};

}  // namespace pelikor::knihovna::testing

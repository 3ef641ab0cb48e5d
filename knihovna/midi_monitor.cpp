#include "knihovna/midi_monitor.h"

#include <QPalette>
#include <QPushButton>
#include <QTime>
#include <QTreeWidget>

#include <QScrollBar>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "midi/sysex_assembler.h"
#include "slots/entry_gate.h"
#include "slots/slot_address.h"
#include "slots/slot_text_codec.h"
#include "ui_midi_monitor.h"
#include "wording/entry_text.h"
#include "wording/messages.h"
#include "wording/midi_text.h"

namespace pelikor::knihovna {
namespace {

// Loops run from kTime to kNote to style a whole row, so these two must stay first and last.
enum Column { kTime, kLength, kBytes, kNote };

// How long the monitor waits before it tries the input again.
constexpr std::chrono::milliseconds kRetry{1000};

}  // namespace

namespace {

// What a capture into a slot would say of a piece that begins a SysEx,
// when it would refuse it: cut short, broken, longer than a slot, or refused
// by the entry gate.
std::optional<std::string> CaptureRefusal(const std::vector<std::uint8_t>& bytes) {
  midi::SysexAssembler assembler(static_cast<std::size_t>(kMessageLength));
  assembler.Feed(bytes);
  assembler.EndOfInput();
  const auto first = assembler.Next();
  if (!first) return std::nullopt;
  if (!first->ok()) return wording::CaptureText(*first);
  // What the capture hands over still passes the entry gate before a slot takes it.
  if (auto gated = GateMessage(first->bytes); !gated) return wording::EntryFaultText(gated.error());
  return std::nullopt;
}

// A copy that outlives the vector, fit for an item's data and compared whole, zero bytes included.
QByteArray Key(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The note doubles as the row's "done" flag: MarkTaken skips rows whose note is not empty.
void Mark(QTreeWidgetItem* item, int position) {
  item->setText(kNote, UiText(text::kMonitorTaken, position));
  QFont bold = item->font(kBytes);
  bold.setBold(true);
  for (int c = kTime; c <= kNote; ++c) item->setFont(c, bold);
}

}  // namespace

MidiMonitor::MidiMonitor(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::MidiMonitor>()) {
  ui_->setupUi(this);
  ui_->messages->header()->setStretchLastSection(true);
  ui_->messages->setColumnWidth(kTime, 110);
  ui_->messages->setColumnWidth(kLength, 50);
  ui_->messages->setColumnWidth(kBytes, 360);  // 16 bytes, as "F0 7E …"
  connect(ui_->clearButton, &QPushButton::clicked, ui_->messages, &QTreeWidget::clear);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// The thread uses this and its members, so it is joined before any of them is destroyed.
MidiMonitor::~MidiMonitor() { StopListening(); }

// While hidden the choice is only stored, and showEvent starts on it later; while shown, listening
// restarts even for the same port.
void MidiMonitor::Listen(midi::MidiApiChoice api, const std::string& port) {
  api_ = api;
  port_ = port;
  if (isVisible()) Start();
}

void MidiMonitor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Start();
}

void MidiMonitor::hideEvent(QHideEvent* event) {
  StopListening();
  QDialog::hideEvent(event);
}

void MidiMonitor::StopListening() {
  ++generation_;
  // A stop ends every MIDI wait of the thread at once, its close included.
  listening_.reset();
}

void MidiMonitor::Start() {
  StopListening();
  if (port_.empty()) {
    ui_->stateLabel->setText(UiText(text::kMonitorNoInput));
    return;
  }
  ui_->stateLabel->setText(UiText(text::kMidiOpeningInput, QString::fromStdString(port_)));
  const int generation = generation_;
  listening_ = std::make_unique<WindowWorker>(QStringLiteral("pelikor-midi-monitor"));
  listening_->Post([this, api = api_, port = port_, generation](std::stop_token stop) {
    const auto post = [this, generation](auto f) {
      QMetaObject::invokeMethod(
          this, [this, generation, f = std::move(f)] { if (generation == generation_) f(); }, Qt::QueuedConnection);
    };
    // Opened again after a failure or the input's going: a server or a
    // sender that comes back is listened to without reopening the monitor.
    const auto pause = [&stop] {
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait_for(lock, stop, kRetry, [] { return false; });
    };
    while (!stop.stop_requested()) {
      const auto opening = midi::MidiSystem::Open(api, stop);
      auto opened = opening ? opening->OpenInput(port) : midi::Opened<midi::MidiInput>(Fail(opening.error()));
      if (!opened) {
        if (stop.stop_requested()) break;
        const QString reason = QString::fromStdString(wording::MidiErrorText(opened.error()));
        post([this, reason] { ui_->stateLabel->setText(reason); });
        pause();
        continue;
      }
      std::unique_ptr<midi::MidiInput> input = std::move(*opened);
      const QString name = QString::fromStdString(input->name());
      post([this, name] { ui_->stateLabel->setText(UiText(text::kMonitorListening, name)); });
      while (!stop.stop_requested()) {
        if (input->gone()) {
          post([this] { ui_->stateLabel->setText(UiText(wording::msg::kCapturePortGone)); });
          break;
        }
        if (auto piece = input->NextPiece(std::chrono::milliseconds(100), stop))
          post([this, bytes = std::move(*piece)] { Add(bytes); });
      }
      input.reset();
      pause();
    }
  });
}

void MidiMonitor::Add(const std::vector<std::uint8_t>& bytes) {
  auto* item = new QTreeWidgetItem;
  item->setText(kTime, QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
  item->setText(kLength, QString::number(bytes.size()));
  item->setText(kBytes, QString::fromStdString(FormatMessageHex(bytes, HexSpacing::kBetweenBytes)));
  item->setData(kBytes, Qt::UserRole, Key(bytes));
  item->setTextAlignment(kLength, Qt::AlignRight | Qt::AlignVCenter);
  if (bytes.empty() || bytes.front() != 0xF0) {
    // What a capture passes over, in the palette's own disabled colour.
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int c = kTime; c <= kNote; ++c) item->setForeground(c, grey);
    item->setText(kNote, UiText(text::kMonitorPassedOver));
  } else if (const auto refused = CaptureRefusal(bytes)) {
    const QString note = UiText(text::kMonitorRefused, QString::fromStdString(*refused));
    item->setText(kNote, note);
    item->setToolTip(kNote, note);  // the reason is longer than the column
  }
  for (auto it = awaited_.begin(); it != awaited_.end(); ++it)
    if (it->first == item->data(kBytes, Qt::UserRole).toByteArray()) {
      Mark(item, it->second);
      awaited_.erase(it);
      break;
    }
  QTreeWidget* list = ui_->messages;
  const bool at_end = list->topLevelItemCount() == 0 ||
                      list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum();
  list->addTopLevelItem(item);
  while (list->topLevelItemCount() > kKept) delete list->takeTopLevelItem(0);
  if (at_end) list->scrollToBottom();
}

void MidiMonitor::MarkTaken(const std::vector<std::uint8_t>& bytes, int position) {
  if (!isVisible()) return;
  const QByteArray wanted = Key(bytes);
  QTreeWidget* list = ui_->messages;
  // From the newest row up; rows already marked or passed over have a note and are skipped.
  for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (!item->text(kNote).isEmpty() || item->data(kBytes, Qt::UserRole).toByteArray() != wanted) continue;
    Mark(item, position);
    return;
  }
  // The monitor's own port may hand the message over a moment after the
  // capture's: marked when it comes.
  awaited_.push_back({wanted, position});
  // Reports whose message never shows up here must not pile up: a 17th pushes out the oldest.
  if (awaited_.size() > 16) awaited_.pop_front();
}

}  // namespace pelikor::knihovna

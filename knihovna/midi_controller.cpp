// The window's MIDI menu: the ports to send to and capture from, sending the
// selected slot's message, and capturing a message into it as an edit. The
// MIDI system is opened only when the menu or an action needs it, never at
// start-up: the window works without one.

#include "knihovna/midi_controller.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/midi_capture.h"
#include "knihovna/midi_memory.h"
#include "knihovna/midi_monitor.h"
#include "knihovna/midi_port_lister.h"
#include "knihovna/midi_sender.h"
#include "knihovna/slot_table_model.h"
#include "knihovna/slot_text.h"
#include "knihovna/status_line.h"
#include "knihovna/transfer_controller.h"
#include "midi/sysex_check.h"
#include "slots/entry_gate.h"
#include "slots/slot_text_codec.h"
#include "ui_library_window.h"
#include "wording/entry_text.h"
#include "wording/messages.h"
#include "wording/midi_text.h"

namespace pelikor::knihovna {

namespace {

QString MidiText(const std::string& utf8) { return QString::fromStdString(utf8); }

// The menu's line that says the ports are being found, once they are.
const QString kListingNote = QStringLiteral("midiListingNote");

// A port name as a menu item's text, its & not taken for a shortcut mark.
QString ItemText(const QString& name) { return QString(name).replace('&', QStringLiteral("&&")); }

}  // namespace

MidiController::MidiController(Ui::LibraryWindow& ui, SlotTableModel& model, StatusLine& status, QWidget* window,
                               const TransferController& transfers)
    : WindowController(ui, status), model_(model), window_(window), transfers_(transfers) {}

MidiController::~MidiController() {
  midi_capture_.reset();  // stops the wait and lets its thread end
  midi_sender_.reset();
}

bool MidiController::transferring() const { return transfers_.transferring(); }

void MidiController::SetUp() {
  midi_sender_ = std::make_unique<MidiSender>();
  midi_capture_ = std::make_unique<MidiCapture>();
  midi_lister_ = std::make_unique<MidiPortLister>();
  connect(ui_->menuMidi, &QMenu::aboutToShow, this, &MidiController::FillMidiMenu);
  connect(midi_lister_.get(), &MidiPortLister::Listed, this, [this] {
    ShowMidiChoice();
    SayRememberedMidiGone();
    // An open menu is made anew only when the ports changed: the item under
    // the pointer stays as it is.
    if (ui_->menuMidi->isVisible()) midi_lister_->changed() ? BuildMidiItems() : DropMidiListingNote();
  });
  connect(ui_->actionMidiSend, &QAction::triggered, this, &MidiController::SendToMidi);
  connect(ui_->actionMidiCapture, &QAction::triggered, this, &MidiController::CaptureFromMidi);
  connect(ui_->actionMidiRequest, &QAction::triggered, this, &MidiController::RequestFromMidi);
  connect(ui_->actionMidiMonitor, &QAction::triggered, this, &MidiController::ShowMidiMonitor);
  connect(midi_sender_.get(), &MidiSender::Sent, this,
          [this](int position, const QString& port, int bytes, int number, int total) {
            if (position < 0)
              ShowInfo(UiText(text::kCollMidiSent, port, bytes));
            else if (total == 1)
              ShowInfo(UiText(text::kMidiSent, position, port, bytes));
            else
              ShowInfo(UiText(text::kMidiSentOf, position, port, bytes, number, total));
          });
  connect(midi_sender_.get(), &MidiSender::Failed, this, &MidiController::ShowError);
  connect(midi_capture_.get(), &MidiCapture::Waiting, this, [this](const QString& port) {
    capture_port_ = port.toStdString();
    ShowCaptureWaiting();
  });
  connect(midi_capture_.get(), &MidiCapture::RequestSent, this, [this](const QString& port) {
    ShowInfo(UiText(text::kMidiRequestSent, port, MidiText(capture_port_), capture_slot_));
  });
  connect(midi_capture_.get(), &MidiCapture::Taken, this, &MidiController::OnTaken);
  connect(midi_capture_.get(), &MidiCapture::OpenFailed, this, [this](const QString& reason) {
    capture_slot_ = -1;
    capture_slots_.clear();
    UpdateActions();
    ShowError(reason);
  });
  connect(midi_capture_.get(), &MidiCapture::Finished, this, &MidiController::OnCaptured);
  // The ports of the last run, by name; whether they are there now is
  // looked up by StartListing.
  const RememberedPorts remembered = LoadMidiPorts();
  midi_output_ = remembered_output_ = remembered.output;
  midi_input_ = remembered_input_ = remembered.input;
  ShowMidiChoice();
}

void MidiController::StartListing() {
  if (!remembered_output_.empty() || !remembered_input_.empty()) midi_lister_->Refresh(midi_api_);
}

void MidiController::SetSendOnSelect(bool on) {
  send_on_select_slot_ = -1;
  if (on) SendOnSelect();
}

void MidiController::SendOnSelect() {
  if (!ui_->actionSendOnSelect->isChecked()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  // Auditioning goes slot by slot: a selection of several is not sent.
  if (selected.size() != 1 || selected.front() == send_on_select_slot_) return;
  send_on_select_slot_ = selected.front();
  if (const auto message = Shown(model_.row(selected.front())).message) {
    const auto sent = ReadBackView(*message);
    // F0 F7 alone: an empty slot, nothing for the instrument.
    if (sent && sent->size() <= 2) {
      ShowInfo(UiText(text::kMidiBlankNotSent, selected.front()));
      return;
    }
  }
  SendToMidi();
}

void MidiController::RememberMidiPorts() {
  SaveMidiPorts({midi_output_, midi_input_});
  remembered_output_.clear();
  remembered_input_.clear();
}

void MidiController::SayRememberedMidiGone() {
  const MidiListing& listing = midi_lister_->last();
  if (!listing.found) return;
  const auto missing = [](const std::string& port, const std::vector<std::string>& ports) {
    return !port.empty() && std::find(ports.begin(), ports.end(), port) == ports.end();
  };
  // Said once, after the first listing that could tell.
  if (missing(remembered_output_, listing.outputs))
    ShowError(UiText(text::kMidiRememberedGone, MidiText(remembered_output_)));
  else if (missing(remembered_input_, listing.inputs))
    ShowError(UiText(text::kMidiRememberedGone, MidiText(remembered_input_)));
  remembered_output_.clear();
  remembered_input_.clear();
}

bool MidiController::capturing() const { return midi_capture_ && midi_capture_->running(); }

void MidiController::FillMidiMenu() {
  // Never on this thread: a JACK server that does not answer would freeze
  // the window. The last lists stay shown meanwhile, marked as being found.
  midi_lister_->Refresh(midi_api_);
  BuildMidiItems();
}

void MidiController::BuildMidiItems() {
  QMenu* menu = ui_->menuMidi;
  qDeleteAll(midi_items_);
  midi_items_.clear();
  QAction* before = ui_->actionMidiSend;
  const auto note = [&](const QString& text) {
    auto* a = new QAction(text, menu);
    a->setEnabled(false);
    menu->insertAction(before, a);
    midi_items_.push_back(a);
  };
  if (midi_lister_->busy()) {
    note(UiText(text::kMidiListing));
    midi_items_.back()->setObjectName(kListingNote);
  }
  const MidiListing& listing = midi_lister_->last();
  if (!midi_lister_->hasListed()) {
    // Nothing known yet: the note above says it is being found.
  } else if (!listing.found) {
    note(listing.error);
  } else {
    // Each list with its choice checked; a chosen port that has gone stays
    // chosen, and is shown so.
    const auto list = [&](std::string_view title, const std::vector<std::string>& ports, std::string* chosen) {
      midi_items_.push_back(menu->insertSection(before, UiText(title)));
      auto* group = new QActionGroup(menu);
      midi_items_.push_back(group);
      const auto item = [&](const std::string& port, const QString& text) {
        QAction* a = group->addAction(ItemText(text));
        a->setCheckable(true);
        a->setChecked(port == *chosen);
        connect(a, &QAction::triggered, this, [this, chosen, port] {
          *chosen = port;
          RememberMidiPorts();
          ShowMidiChoice();
          if (monitor_ && chosen == &midi_input_) monitor_->Listen(midi_api_, midi_input_);
        });
        menu->insertAction(before, a);
      };
      for (const std::string& port : ports) item(port, MidiText(port));
      if (!chosen->empty() && std::find(ports.begin(), ports.end(), *chosen) == ports.end())
        item(*chosen, UiText(text::kMidiPortGone, MidiText(*chosen)));
      else if (ports.empty())
        note(UiText(text::kMidiNoPorts));
    };
    list(text::kMidiOutputs, listing.outputs, &midi_output_);
    list(text::kMidiInputs, listing.inputs, &midi_input_);
  }
  midi_items_.push_back(menu->insertSeparator(before));
}

void MidiController::DropMidiListingNote() {
  for (auto it = midi_items_.begin(); it != midi_items_.end(); ++it)
    if ((*it)->objectName() == kListingNote) {
      delete *it;
      midi_items_.erase(it);
      return;
    }
}

void MidiController::ShowMidiChoice() {
  const MidiListing& listing = midi_lister_->last();
  // The system in use, once known: the same ports mean other things on ALSA and JACK.
  const QString system = listing.found ? UiText(text::kMidiSystemIs, listing.api == midi::MidiApi::kAlsa ? "ALSA" : "JACK")
                                       : QString();
  if (midi_output_.empty() && midi_input_.empty()) {
    ui_->midiLabel->setText(system);
    return;
  }
  const auto shown = [](const std::string& port) {
    return port.empty() ? UiText(text::kMidiNotChosen) : UiText(text::kMidiPortChosen, port);
  };
  const QString choice = UiText(text::kMidiChoice, shown(midi_output_), shown(midi_input_));
  ui_->midiLabel->setText(system.isEmpty() ? choice : system + QStringLiteral(" · ") + choice);
}

bool MidiController::MidiPortChosen(const std::string& port, std::string_view not_chosen) {
  if (!port.empty()) return true;
  // Without a MIDI system no port can be chosen: say that instead, as the
  // last look found it (no MIDI call here).
  const MidiListing& listing = midi_lister_->last();
  ShowError(midi_lister_->hasListed() && !listing.found ? listing.error : UiText(not_chosen));
  return false;
}

bool MidiController::OutputChosen() { return MidiPortChosen(midi_output_, text::kMidiNoOutput); }

void MidiController::SendToMidi() {
  if (send_elsewhere_ && send_elsewhere_()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  if (selected.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  if (!MidiPortChosen(midi_output_, text::kMidiNoOutput)) return;
  const auto messages = MidiMessagesOf(selected);
  if (!messages) return;
  SendMidiMessages(*messages);
}

std::optional<std::vector<OutgoingMessage>> MidiController::MidiMessagesOf(const std::vector<int>& positions) {
  std::vector<OutgoingMessage> out;
  for (const int position : positions) {
    const auto message = Shown(model_.row(position)).message;
    if (!message) {
      ShowError(UiText(text::kMidiUnknownMessage, position));
      return std::nullopt;
    }
    // What a read of the slot gives, up to its F7; bytes after that are never
    // part of the message.
    const auto sent = ReadBackView(*message);
    if (!sent || !midi::IsWholeSysex(*sent, kMessageLength)) {
      ShowError(UiText(wording::msg::kMidiNotSysex, position, MidiText(MessageText(*message))));
      return std::nullopt;
    }
    out.push_back({position, *sent});
  }
  return out;
}

void MidiController::SendMidiMessages(const std::vector<OutgoingMessage>& messages, std::chrono::milliseconds interval) {
  if (messages.empty() || midi_output_.empty()) return;
  if (messages.size() == 1)
    ShowInfo(UiText(text::kMidiSending, messages.front().position, MidiText(midi_output_)));
  else
    ShowInfo(UiText(text::kMidiSendingMany, static_cast<int>(messages.size()), MidiText(midi_output_)));
  midi_sender_->Send(messages, midi_api_, midi_output_, interval);
}

void MidiController::SendAsSaid(std::vector<OutgoingMessage> messages) {
  if (messages.empty() || midi_output_.empty()) return;
  midi_sender_->Send(std::move(messages), midi_api_, midi_output_);
}

void MidiController::CaptureFromMidi() { StartMidiCapture({}); }

void MidiController::RequestFromMidi() {
  if (capturing() || transferring()) return;
  if (ui_->table->SelectedRows().empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  if (!MidiPortChosen(midi_output_, text::kMidiNoOutput) || !MidiPortChosen(midi_input_, text::kMidiNoInput)) return;
  bool ok = false;
  const QString typed = QInputDialog::getText(window_, UiText(text::kMidiRequestTitle),
                                              UiText(text::kMidiRequestLabel, MidiText(midi_output_)),
                                              QLineEdit::Normal, last_request_, &ok);
  if (!ok) return;
  const auto bytes = ParseMessageHex(typed.toStdString(), midi::kLongestRequest);
  if (!bytes || !midi::IsWholeSysex(*bytes, midi::kLongestRequest)) {
    ShowError(UiText(text::kMidiBadRequest, midi::kLongestRequest, typed));
    return;
  }
  last_request_ = typed;
  StartMidiCapture(*bytes);
}

void MidiController::StartMidiCapture(const std::vector<std::uint8_t>& request) {
  if (capturing() || transferring()) return;
  const std::vector<int> selected = ui_->table->SelectedRows();
  if (selected.empty()) {
    ShowError(UiText(text::kNothingSelected));
    return;
  }
  if (!MidiPortChosen(midi_input_, text::kMidiNoInput)) return;
  // Several rows selected: one message into each, in order.
  capture_slots_ = selected;
  capture_refused_.clear();
  capture_slot_ = selected.front();
  CaptureJob job;
  job.api = midi_api_;
  job.input = midi_input_;
  job.limit = kMessageLength;
  job.count = static_cast<int>(selected.size());
  job.request = request;
  job.request_to = midi_output_;
  ShowInfo(UiText(text::kMidiOpeningInput, MidiText(midi_input_)));
  midi_capture_->Start(std::move(job));
  UpdateActions();
}

void MidiController::ShowCaptureWaiting() {
  const int total = static_cast<int>(capture_slots_.size());
  if (total <= 1)
    ShowInfo(UiText(text::kMidiWaiting, MidiText(capture_port_), capture_slot_));
  else
    ShowInfo(UiText(text::kMidiWaitingMany, MidiText(capture_port_), capture_taken_ + 1, total, capture_slot_));
}

void MidiController::OnTaken(int number, int total, const std::vector<std::uint8_t>& bytes) {
  const int position = capture_slots_[static_cast<std::size_t>(number - 1)];
  // The capture hands over whole SysEx messages only; the entry gate is the
  // one rule for what a slot takes all the same. A refused one leaves the
  // slot as it was and is named once the capture ends.
  if (auto message = GateMessage(bytes); !message) {
    capture_refused_ << UiText(wording::EntryRefusalText(Placed(message.error(), position)));
    ShowError(capture_refused_.back());
  } else {
    // Each message its own edit: one Ctrl+Z takes back one message.
    model_.Push(UiText(text::kMidiCaptureEdit, position),
                SetFields(model_.rows(), position, SlotCells{std::nullopt, *message}));
    if (const QModelIndex shown = ui_->table->ViewIndex(position, SlotTableModel::kData); shown.isValid())
      ui_->table->scrollTo(shown);
    if (monitor_) monitor_->MarkTaken(bytes, position);
  }
  capture_taken_ = number;
  if (number < total) {
    capture_slot_ = capture_slots_[static_cast<std::size_t>(number)];
    ShowCaptureWaiting();
  }
}

void MidiController::StopCapture() {
  if (capturing()) midi_capture_->Stop();
}

void MidiController::OnCaptured(const midi::CaptureResult& result, int taken) {
  const std::vector<int> filled = std::exchange(capture_slots_, {});
  capture_slot_ = -1;
  capture_taken_ = 0;
  UpdateActions();
  const int total = static_cast<int>(filled.size());
  if (taken > 0) ui_->table->SelectRowRange(filled.front(), filled[static_cast<std::size_t>(taken - 1)] - filled.front() + 1);
  if (const QStringList refused = std::exchange(capture_refused_, {}); !refused.isEmpty()) {
    QString why = result.ok() ? QString() : MidiText(wording::CaptureText(result)) + ' ';
    why += UiText(text::kMidiCaptureRefused, static_cast<int>(refused.size()), taken) + ' ' + refused.join(' ');
    ShowError(why);
    return;
  }
  if (result.ok() && total == 1) {
    ShowInfo(UiText(text::kMidiCaptured, filled.front(), result.bytes.size()));
    return;
  }
  if (result.ok()) {
    ShowInfo(UiText(text::kMidiCapturedMany, taken, total));
    return;
  }
  // Those taken stay as edits; what ended the rest is said.
  QString why = MidiText(wording::CaptureText(result));
  if (taken > 0) why += QStringLiteral(" ") + UiText(text::kMidiCapturedSoFar, taken, total);
  if (result.status == midi::CaptureStatus::kStopped)
    ShowInfo(why);
  else
    ShowError(why);
}

void MidiController::ShowMidiMonitor() {
  if (!monitor_) monitor_ = new MidiMonitor(window_);
  monitor_->Listen(midi_api_, midi_input_);
  monitor_->show();
  monitor_->raise();
}

}  // namespace pelikor::knihovna

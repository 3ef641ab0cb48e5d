#pragma once
// The library window's MIDI: the MIDI menu's ports to send to and capture
// from (remembered across runs), sending the selected slots' messages,
// capturing messages into slots as edits (after a request, if asked), send
// on select, and the MIDI monitor. The MIDI system is opened only when the
// menu or an action needs it, never at start-up: the window works without one.

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "knihovna/midi_sender.h"
#include "knihovna/window_controller.h"
#include "midi/capture_result.h"
#include "midi/midi_system.h"

class QWidget;

namespace pelikor::knihovna {

class MidiCapture;
class MidiMonitor;
class MidiPortLister;
class SlotTableModel;
class TransferController;

class MidiController : public WindowController {
  Q_OBJECT

 public:
  // window: the owner of its dialogs and of the monitor. No capture starts
  // while transfers transfers.
  MidiController(Ui::LibraryWindow& ui, SlotTableModel& model, StatusLine& status, QWidget* window,
                 const TransferController& transfers);
  // Stops a capture's wait and a batch under way, and lets their threads end.
  ~MidiController() override;

  // The menu, its actions and the remembered ports; once the form is made.
  void SetUp();
  // Whether the remembered ports are there, looked up on the lister's
  // thread: once the window is shown.
  void StartListing();
  // The MIDI system the menu and actions open (kAuto unless set).
  void SetMidiApi(midi::MidiApiChoice api) { midi_api_ = api; }
  // Where Ctrl+M sends instead of the table's slots: send returns true when
  // it took the send (the collection panel's messages while it has the focus).
  void SetSendElsewhere(std::function<bool()> send) { send_elsewhere_ = std::move(send); }

  // A capture is waiting for a message from MIDI.
  [[nodiscard]] bool capturing() const;
  // The output chosen in the menu, as listed; empty for none.
  [[nodiscard]] const std::string& output() const { return midi_output_; }
  // False, and said, when no output is chosen.
  [[nodiscard]] bool OutputChosen();

  // MIDI → Odeslat: the selected slots' messages to the chosen output.
  void SendToMidi();
  // Sends messages to the chosen output in order, interval apart, on the
  // sender's thread; progress and failure in the status line. Nothing when
  // no output is chosen.
  void SendMidiMessages(const std::vector<OutgoingMessage>& messages,
                        std::chrono::milliseconds interval = kDefaultMidiInterval);
  // The same, once the caller has said what goes; position -1 is a message
  // not of a slot, said as such once sent.
  void SendAsSaid(std::vector<OutgoingMessage> messages);
  void StopCapture();
  // Send on select: each slot's message as the selection reaches it, one
  // slot at a time.
  void SetSendOnSelect(bool on);
  void SendOnSelect();

 private:
  [[nodiscard]] bool transferring() const;

  // Asks for the ports anew each time the MIDI menu opens (on a thread of
  // the lister's), and shows the last lists meanwhile.
  void FillMidiMenu();
  void BuildMidiItems();
  // Takes the "listing" note out of an open menu whose ports did not change.
  void DropMidiListingNote();
  void ShowMidiChoice();
  // The selected slots' whole SysEx messages, in order; nullopt, and said,
  // when one is unknown or no whole SysEx.
  [[nodiscard]] std::optional<std::vector<OutgoingMessage>> MidiMessagesOf(const std::vector<int>& positions);
  void CaptureFromMidi();
  // Asks for a request message, sends it to the chosen output once the
  // input listens, and captures the answer into the selected slot(s).
  void RequestFromMidi();
  // Captures one message into each selected slot in turn, after sending
  // request first when it is not empty.
  void StartMidiCapture(const std::vector<std::uint8_t>& request);
  void ShowCaptureWaiting();
  void OnTaken(int number, int total, const std::vector<std::uint8_t>& bytes);
  void OnCaptured(const midi::CaptureResult& result, int taken);
  // The MIDI monitor window, made on first use.
  void ShowMidiMonitor();
  // Remembers the chosen ports, and after a listing says once which
  // remembered one is not there now.
  void RememberMidiPorts();
  void SayRememberedMidiGone();
  // False, and said, when port is empty: that it is not chosen, or that no
  // MIDI system is there to choose from.
  [[nodiscard]] bool MidiPortChosen(const std::string& port, std::string_view not_chosen);

  SlotTableModel& model_;
  QWidget* window_;
  const TransferController& transfers_;
  std::function<bool()> send_elsewhere_;

  // The ports chosen in its menu, by name; empty for none.
  midi::MidiApiChoice midi_api_ = midi::MidiApiChoice::kAuto;
  std::string midi_output_, midi_input_;
  QList<QObject*> midi_items_;  // the menu's port lists, made when it opens
  std::unique_ptr<MidiSender> midi_sender_;
  std::unique_ptr<MidiPortLister> midi_lister_;
  std::unique_ptr<MidiCapture> midi_capture_;
  int capture_slot_ = -1;  // where the running capture puts its next message
  std::vector<int> capture_slots_;  // all the slots the running capture fills, in order
  int capture_taken_ = 0;
  QStringList capture_refused_;  // the running capture's messages the entry gate refused, said
  std::string capture_port_;  // the input the running capture listens to, as listed
  QString last_request_ = QStringLiteral("F0 7E 7F 06 01 F7");  // an identity request
  std::string remembered_output_, remembered_input_;  // from the last run, until a listing has been seen
  MidiMonitor* monitor_ = nullptr;  // owned by the window (a child)
  int send_on_select_slot_ = -1;    // the slot last sent by send on select
};

}  // namespace pelikor::knihovna

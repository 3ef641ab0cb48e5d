#pragma once
// The MIDI monitor: the last 200 messages seen on the chosen MIDI input,
// each with its time, length and bytes; traffic a capture passes over (all
// but SysEx) greyed, a SysEx a capture would refuse (cut short, broken,
// over 16 bytes) noted with the reason, and what a capture took marked with
// its slot. A view only. It listens through a port of its own only while it
// is shown: closed, it has no thread and no MIDI client. An input that
// cannot be opened, or goes, is tried again every second, so the state line
// follows a server or sender that comes back.

#include <QDialog>

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "knihovna/window_worker.h"
#include "midi/midi_system.h"

namespace Ui {
class MidiMonitor;
}

namespace pelikor::knihovna {

class MidiMonitor : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kKept = 200;

  explicit MidiMonitor(QWidget* parent = nullptr);
  ~MidiMonitor() override;

  // Listens to port (by name; empty: none chosen) of the system api from
  // now on, while shown.
  void Listen(midi::MidiApiChoice api, const std::string& port);
  // A capture took bytes into slot position: the newest row with those
  // bytes not marked yet is marked.
  void MarkTaken(const std::vector<std::uint8_t>& bytes, int position);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Start();
  void StopListening();
  void Add(const std::vector<std::uint8_t>& bytes);

  std::unique_ptr<Ui::MidiMonitor> ui_;
  midi::MidiApiChoice api_ = midi::MidiApiChoice::kAuto;
  std::string port_;
  std::unique_ptr<WindowWorker> listening_;  // while shown and a port is chosen
  int generation_ = 0;  // pieces of an earlier listening are dropped
  std::deque<std::pair<QByteArray, int>> awaited_;  // taken by a capture, not seen here yet
};

}  // namespace pelikor::knihovna

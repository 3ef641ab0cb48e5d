#pragma once
// One wait for a SysEx message on a MIDI input port. The wait blocks, so it
// runs on a thread of its own; its outcome comes back on this object's
// thread. At most one wait at a time.

#include <QObject>

#include <cstddef>
#include <memory>
#include <string>

#include <QString>
#include <thread>

#include "midi/capture_result.h"
#include "midi/midi_system.h"

namespace pelikor::knihovna {

class MidiCapture : public QObject {
  Q_OBJECT

 public:
  explicit MidiCapture(QObject* parent = nullptr) : QObject(parent) {}
  // Stops a wait still running and waits for its thread.
  ~MidiCapture() override;

  // Opens the input port `port` of the system api on the wait's thread
  // (Waiting says so, with the port's listed name, or OpenFailed says why
  // not), then waits for the next SysEx message of at most limit bytes; the
  // port closes when the wait ends. Nothing happens while a wait runs.
  void Start(midi::MidiApiChoice api, const std::string& port, std::size_t limit);
  // Ends the wait; Finished then says kStopped (or what arrived just before).
  void Stop();
  // From Start until Finished has been emitted.
  [[nodiscard]] bool running() const { return running_; }

 signals:
  void Waiting(const QString& port);
  void OpenFailed(const QString& reason);  // running() is false by then
  void Finished(const pelikor::midi::CaptureResult& result);

 private:
  std::jthread thread_;
  bool running_ = false;
};

}  // namespace pelikor::knihovna

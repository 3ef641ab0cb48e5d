#pragma once
// One wait for a SysEx message on a MIDI input port. The wait blocks, so it
// runs on a thread of its own; its outcome comes back on this object's
// thread. At most one wait at a time.

#include <QObject>

#include <cstddef>
#include <memory>
#include <thread>

#include "midi/capture_result.h"
#include "midi/midi_input.h"

namespace pelikor::knihovna {

class MidiCapture : public QObject {
  Q_OBJECT

 public:
  explicit MidiCapture(QObject* parent = nullptr) : QObject(parent) {}
  // Stops a wait still running and waits for its thread.
  ~MidiCapture() override;

  // Waits on input, which is open already (so whatever is sent from now on
  // counts), for the next SysEx message of at most limit bytes; the port
  // closes when the wait ends. Nothing happens while a wait runs.
  void Start(std::unique_ptr<midi::MidiInput> input, std::size_t limit);
  // Ends the wait; Finished then says kStopped (or what arrived just before).
  void Stop();
  // From Start until Finished has been emitted.
  [[nodiscard]] bool running() const { return running_; }

 signals:
  void Finished(const pelikor::midi::CaptureResult& result);

 private:
  std::jthread thread_;
  bool running_ = false;
};

}  // namespace pelikor::knihovna

#pragma once
// Waits for SysEx messages on a MIDI input port. The port is opened and the
// wait runs on a thread of its own, so that neither holds up the window;
// outcomes come back on this object's thread. At most one job at a time.

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "knihovna/window_worker.h"
#include "midi/capture_result.h"
#include "midi/midi_system.h"

namespace pelikor::knihovna {

struct CaptureJob {
  midi::MidiApiChoice api = midi::MidiApiChoice::kAuto;
  std::string input;                  // the port, by name as listed
  std::size_t limit = 16;             // the longest message taken
  int count = 1;                      // messages to take, one after another
  std::vector<std::uint8_t> request;  // sent to request_to once the input listens, when not empty
  std::string request_to;
};

class MidiCapture : public QObject {
  Q_OBJECT

 public:
  explicit MidiCapture(QObject* parent = nullptr) : QObject(parent) {}
  // Stops a job still running and waits for its thread (a stop ends every
  // MIDI wait at once).
  ~MidiCapture() override;

  // Opens the job's input (Waiting says so, with the port's listed name, or
  // OpenFailed says why not), sends the request if any (RequestSent), then
  // takes the next count SysEx messages (Taken for each) and ends with
  // Finished. The port closes when the job ends. Nothing happens while a
  // job runs.
  void Start(CaptureJob job);
  // Ends the wait; Finished then says kStopped (or what arrived just before).
  void Stop();
  // From Start until Finished or OpenFailed has been emitted.
  [[nodiscard]] bool running() const { return running_; }

 signals:
  void Waiting(const QString& port);
  void RequestSent(const QString& port);
  void OpenFailed(const QString& reason);  // running() is false by then
  // number counts from 1 of total.
  void Taken(int number, int total, const std::vector<std::uint8_t>& bytes);
  // result: kCaptured when all count were taken, else what ended the job;
  // taken of them were.
  void Finished(const pelikor::midi::CaptureResult& result, int taken);

 private:
  bool running_ = false;
  std::unique_ptr<WindowWorker> worker_;  // one for each job, the last kept till the next
};

}  // namespace pelikor::knihovna

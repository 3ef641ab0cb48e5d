#include "knihovna/midi_capture.h"

#include "wording/midi_text.h"

namespace pelikor::knihovna {

MidiCapture::~MidiCapture() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void MidiCapture::Start(midi::MidiApiChoice api, const std::string& port, std::size_t limit) {
  if (running_) return;
  running_ = true;
  // The last wait has posted its outcome and is ending: joining takes no time.
  if (thread_.joinable()) thread_.join();
  thread_ = std::jthread([this, api, port, limit](std::stop_token stop) {
    // Opened here: the MIDI system may take seconds to answer, or not answer.
    const auto opening = midi::MidiSystem::Open(api, stop);
    auto opened = opening.system ? opening.system->OpenInput(port) : midi::Opened<midi::MidiInput>{};
    const midi::MidiError& error = opening.system ? opened.error : opening.error;
    if (!opened.port) {
      const QString reason = QString::fromStdString(wording::MidiErrorText(error));
      QMetaObject::invokeMethod(
          this,
          [this, reason] {
            running_ = false;
            emit OpenFailed(reason);
          },
          Qt::QueuedConnection);
      return;
    }
    const QString name = QString::fromStdString(opened.port->name());
    QMetaObject::invokeMethod(this, [this, name] { emit Waiting(name); }, Qt::QueuedConnection);
    midi::CaptureResult result = opened.port->Capture(limit, std::nullopt, stop);
    opened.port.reset();  // here, not on the window's thread: closing talks to the MIDI system
    QMetaObject::invokeMethod(
        this,
        [this, result] {
          running_ = false;
          emit Finished(result);
        },
        Qt::QueuedConnection);
  });
}

void MidiCapture::Stop() { thread_.request_stop(); }

}  // namespace pelikor::knihovna

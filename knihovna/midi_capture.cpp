#include "knihovna/midi_capture.h"

namespace pelikor::knihovna {

MidiCapture::~MidiCapture() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void MidiCapture::Start(std::unique_ptr<midi::MidiInput> input, std::size_t limit) {
  if (running_ || !input) return;
  running_ = true;
  // The last wait has posted its outcome and is ending: joining takes no time.
  thread_ = std::jthread([this, limit, input = std::move(input)](std::stop_token stop) mutable {
    midi::CaptureResult result = input->Capture(limit, std::nullopt, stop);
    input.reset();  // here, not on the window's thread: closing talks to the MIDI system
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

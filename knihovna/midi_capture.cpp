#include "knihovna/midi_capture.h"

#include "wording/midi_text.h"

namespace pelikor::knihovna {

MidiCapture::~MidiCapture() = default;

void MidiCapture::Start(CaptureJob job) {
  if (running_) return;
  running_ = true;
  // The last job has posted its outcome and is only closing its port: a
  // stop makes that close not wait for the MIDI system, so ending its worker takes no time.
  worker_.reset();
  worker_ = std::make_unique<WindowWorker>(QStringLiteral("pelikor-midi-in"));
  worker_->Post([this, job = std::move(job)](std::stop_token stop) {
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    const auto refuse = [&](const midi::MidiError& e) {
      const QString reason = QString::fromStdString(wording::MidiErrorText(e));
      post([this, reason] {
        running_ = false;
        emit OpenFailed(reason);
      });
    };
    // Opened here: the MIDI system may take seconds to answer, or not answer.
    const auto opening = midi::MidiSystem::Open(job.api, stop);
    if (!opening) return refuse(opening.error());
    auto opened = opening->OpenInput(job.input);
    if (!opened) return refuse(opened.error());
    std::unique_ptr<midi::MidiInput> input = std::move(*opened);
    const QString name = QString::fromStdString(input->name());
    post([this, name] { emit Waiting(name); });
    if (!job.request.empty()) {
      // The input listens already: an answer however fast is not lost.
      auto to = opening->OpenOutput(job.request_to);
      if (!to) return refuse(to.error());
      input->DiscardPending();
      if (const midi::MidiError e = (*to)->Send(job.request); !e.ok()) return refuse(e);
      const QString to_name = QString::fromStdString((*to)->name());
      post([this, to_name] { emit RequestSent(to_name); });
    }
    midi::CaptureResult result;
    int taken = 0;
    while (taken < job.count) {
      result = input->Capture(job.limit, std::nullopt, stop);
      if (!result.ok()) break;
      ++taken;
      if (taken == job.count) break;  // the last one comes with the end, in one go
      post([this, taken, total = job.count, bytes = result.bytes] { emit Taken(taken, total, bytes); });
    }
    // The end is said before the port closes: a new job may start at once.
    post([this, result, taken, total = job.count] {
      if (result.ok()) emit Taken(taken, total, result.bytes);
      running_ = false;
      emit Finished(result, taken);
    });
    input.reset();  // here, not on the window's thread: closing talks to the MIDI system
  });
}

void MidiCapture::Stop() {
  if (worker_) worker_->RequestStop();
}

}  // namespace pelikor::knihovna

/*
 * Each batch is one call queued to on_thread_, whose event loop runs them one after another. A
 * batch opens the system and port, sends its messages with pauses between them, and queues every
 * outcome back to the sender's own thread. All batches share stop_, which cannot be reset once
 * requested, so only the destructor uses it.
 */
#include "knihovna/midi_sender.h"

#include <condition_variable>
#include <mutex>

#include "wording/midi_text.h"

namespace pelikor::knihovna {

// on_thread_ gets no parent, as Qt refuses to move an object that has one to another thread.
MidiSender::MidiSender(QObject* parent) : QObject(parent), on_thread_(new QObject) {
  thread_.setObjectName(QStringLiteral("pelikor-midi-out"));
  on_thread_->moveToThread(&thread_);
  thread_.start();
}

MidiSender::~MidiSender() {
  // The stop comes first, to cut short a pause or an opening; quit() takes effect only once the
  // running batch returns. on_thread_ is deleted after the wait, when its thread can no longer be
  // using it.
  stop_.request_stop();
  thread_.quit();
  thread_.wait();
  // Outcomes still queued for this object go with it.
  delete on_thread_;
}

void MidiSender::Send(int position, midi::MidiApiChoice api, const std::string& port, const Message& message) {
  Send({OutgoingMessage{position, message}}, api, port, kDefaultMidiInterval);
}

void MidiSender::Send(std::vector<OutgoingMessage> messages, midi::MidiApiChoice api, const std::string& port,
                      std::chrono::milliseconds interval) {
  const std::stop_token stop = stop_.get_token();
  QMetaObject::invokeMethod(
      on_thread_,
      [this, messages = std::move(messages), api, port, interval, stop] {
        const int total = static_cast<int>(messages.size());
        const auto fail = [this](const midi::MidiError& e) {
          const QString reason = QString::fromStdString(wording::MidiErrorText(e));
          QMetaObject::invokeMethod(this, [this, reason] { emit Failed(reason); }, Qt::QueuedConnection);
        };
        int sent = 0;
        auto opening = midi::MidiSystem::Open(api, stop);
        if (!opening.system) {
          fail(opening.error);
        } else if (auto opened = opening.system->OpenOutput(port); !opened.port) {
          fail(opened.error);
        } else {
          const QString name = QString::fromStdString(opened.port->name());
          for (const OutgoingMessage& m : messages) {
            // No pause before the first message: three messages have two pauses.
            if (sent > 0) {
              // The pause, cut short by a stop.
              std::mutex mutex;
              // Nothing notifies this; the wait ends by the interval or by a stop, which is why
              // the stop is tested right after.
              std::condition_variable_any never;
              std::unique_lock lock(mutex);
              never.wait_for(lock, stop, interval, [] { return false; });
            }
            if (stop.stop_requested()) break;
            if (const auto e = opened.port->Send(m.bytes); !e.ok()) {
              fail(e);
              break;
            }
            ++sent;
            QMetaObject::invokeMethod(
                this,
                [this, position = m.position, name, bytes = static_cast<int>(m.bytes.size()), sent, total] {
                  emit Sent(position, name, bytes, sent, total);
                },
                Qt::QueuedConnection);
          }
        }
        // Comes after a failure too: if the third of five messages fails, Failed is followed by
        // BatchEnded(2, 5).
        QMetaObject::invokeMethod(this, [this, sent, total] { emit BatchEnded(sent, total); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

}  // namespace pelikor::knihovna

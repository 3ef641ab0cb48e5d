/*
 * Runs each batch as one task on the worker: open the system, open the port, send, each step
 * reached only if the one before succeeded. The task posts its outcomes as queued calls, so the
 * signals are emitted on this object's thread. BatchEnded is posted last, even when opening
 * failed, then with 0 sent.
 */
#include "knihovna/midi_sender.h"

#include <optional>

#include "midi/batch_sender.h"
#include "wording/midi_text.h"

namespace pelikor::knihovna {

MidiSender::MidiSender(QObject* parent) : QObject(parent), worker_(QStringLiteral("pelikor-midi-out")) {}

// Outcomes still queued for this object go with it.
MidiSender::~MidiSender() = default;

void MidiSender::Send(int position, midi::MidiApiChoice api, const std::string& port, const Message& message) {
  Send({OutgoingMessage{position, message}}, api, port, kDefaultMidiInterval);
}

void MidiSender::Send(std::vector<OutgoingMessage> messages, midi::MidiApiChoice api, const std::string& port,
                      std::chrono::milliseconds interval) {
  // The task owns the messages and a copy of the port name: Send returns without waiting for it,
  // and the caller's may be gone by then.
  worker_.Post([this, messages = std::move(messages), api, port, interval](std::stop_token stop) {
    const int total = static_cast<int>(messages.size());
    const auto fail = [this](const midi::MidiError& e, std::optional<int> position = std::nullopt) {
      const QString reason = QString::fromStdString(wording::MidiSendText(e, position));
      QMetaObject::invokeMethod(this, [this, reason] { emit Failed(reason); }, Qt::QueuedConnection);
    };
    int sent = 0;
    auto opening = midi::MidiSystem::Open(api, stop);
    if (!opening) {
      fail(opening.error());
    } else if (auto opened = opening->OpenOutput(port); !opened) {
      fail(opened.error());
    } else {
      const QString name = QString::fromStdString((*opened)->name());
      std::vector<std::vector<std::uint8_t>> bytes;
      for (const OutgoingMessage& m : messages) bytes.push_back(m.bytes);
      const auto batch = midi::SendBatch(**opened, bytes, interval, stop, [&](std::size_t i) {
        // Everything is captured by value, as the queued call can outlive this task's locals. With
        // three messages, i = 0 is reported as number 1 of 3.
        QMetaObject::invokeMethod(
            this,
            [this, position = messages[i].position, name, size = static_cast<int>(bytes[i].size()),
             number = static_cast<int>(i) + 1, total] { emit Sent(position, name, size, number, total); },
            Qt::QueuedConnection);
      });
      sent = static_cast<int>(batch.sent);
      if (!batch.error.ok()) {
        // The count sent is also the index of the first message not sent: after 2 of 5,
        // messages[2]. A negative position is passed on as none.
        const int position = messages[batch.sent].position;
        fail(batch.error, position < 0 ? std::nullopt : std::optional<int>(position));
      }
    }
    QMetaObject::invokeMethod(
        this, [this, sent, total] { emit BatchEnded(sent, total); }, Qt::QueuedConnection);
  });
}

}  // namespace pelikor::knihovna

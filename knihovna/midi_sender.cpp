#include "knihovna/midi_sender.h"

#include "wording/midi_text.h"

namespace pelikor::knihovna {

MidiSender::MidiSender(QObject* parent) : QObject(parent), on_thread_(new QObject) {
  thread_.setObjectName(QStringLiteral("pelikor-midi-out"));
  on_thread_->moveToThread(&thread_);
  thread_.start();
}

MidiSender::~MidiSender() {
  thread_.quit();
  thread_.wait();
  // Outcomes still queued for this object go with it.
  delete on_thread_;
}

void MidiSender::Send(int position, midi::MidiApiChoice api, const std::string& port, const Message& message) {
  QMetaObject::invokeMethod(
      on_thread_,
      [this, position, api, port, message] {
        midi::MidiError error;
        QString name;
        auto opening = midi::MidiSystem::Open(api);
        if (!opening.system) {
          error = opening.error;
        } else if (auto opened = opening.system->OpenOutput(port); !opened.port) {
          error = opened.error;
        } else {
          error = opened.port->Send(message);
          name = QString::fromStdString(opened.port->name());
          // Closing waits, on JACK, until the message has left.
        }
        const QString reason = QString::fromStdString(wording::MidiErrorText(error));
        const int bytes = static_cast<int>(message.size());
        QMetaObject::invokeMethod(
            this,
            [this, position, name, reason, bytes] {
              if (reason.isEmpty())
                emit Sent(position, name, bytes);
              else
                emit Failed(reason);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

}  // namespace pelikor::knihovna

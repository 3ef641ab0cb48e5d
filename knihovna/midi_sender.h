#pragma once
// Sends slot messages to a MIDI output port from a thread of its own, so that
// neither opening the port nor waiting for the message to leave holds up the
// window. Each send opens the MIDI system and the port afresh, by name: a
// port that went away and came back is found again. Sends go out in the
// order they were asked for.

#include <QObject>
#include <QString>
#include <QThread>

#include <string>

#include "knihovna/slot_row.h"
#include "midi/midi_system.h"

namespace pelikor::knihovna {

class MidiSender : public QObject {
  Q_OBJECT

 public:
  explicit MidiSender(QObject* parent = nullptr);
  // Lets a send under way finish (those not begun are dropped), then ends the thread.
  ~MidiSender() override;

  // Returns at once; the outcome comes as Sent or Failed, on this object's thread.
  void Send(int position, midi::MidiApiChoice api, const std::string& port, const Message& message);

 signals:
  // port: as the system lists it.
  void Sent(int position, const QString& port, int bytes);
  // reason: the Czech text of the failure.
  void Failed(const QString& reason);

 private:
  QThread thread_;
  QObject* on_thread_;  // the sends' context, living on thread_
};

}  // namespace pelikor::knihovna

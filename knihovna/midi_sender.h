#pragma once
// Sends slot messages to a MIDI output port from a thread of its own, so that
// neither opening the port nor waiting for a message to be handed over holds
// up the window. Each batch opens the MIDI system and the port afresh, by
// name: a port that went away and came back is found again. Batches go out
// in the order they were asked for, through the MIDI layer's batch sender:
// messages start the interval apart.

#include <QObject>
#include <QString>

#include <chrono>
#include <string>
#include <vector>

#include "document/slot_row.h"
#include "knihovna/window_worker.h"
#include "midi/midi_system.h"

namespace pelikor::knihovna {

struct OutgoingMessage {
  int position = 0;  // the slot it comes from
  Message bytes;     // a whole SysEx
};

// The time from one message's start to the next's unless another is asked for: slow
// synthesizers drop messages that come back to back.
inline constexpr std::chrono::milliseconds kDefaultMidiInterval{100};

class MidiSender : public QObject {
  Q_OBJECT

 public:
  explicit MidiSender(QObject* parent = nullptr);
  // Stops a batch under way (after the message being handed over), drops
  // those not begun, then ends the thread.
  ~MidiSender() override;

  // Returns at once; each message's outcome comes as Sent, the first
  // failure as Failed (the rest of the batch is then not sent), and the
  // batch's end as BatchEnded; all on this object's thread.
  void Send(std::vector<OutgoingMessage> messages, midi::MidiApiChoice api, const std::string& port,
            std::chrono::milliseconds interval = kDefaultMidiInterval);
  // One message: a batch of one.
  void Send(int position, midi::MidiApiChoice api, const std::string& port, const Message& message);

 signals:
  // port: as the system lists it; number of total: its place in the batch.
  void Sent(int position, const QString& port, int bytes, int number, int total);
  // reason: the Czech text of the failure; position: the slot not sent.
  void Failed(const QString& reason);
  void BatchEnded(int sent, int total);

 private:
  WindowWorker worker_;
};

}  // namespace pelikor::knihovna

#pragma once
// The MIDI system's port lists for the window, found on a thread of its own:
// a JACK server that does not answer must never hold up the window (each
// call of the MIDI layer has a time limit of its own, a few seconds). The
// window shows the last lists it has meanwhile, and says that new ones are
// being found.

#include <QObject>
#include <QString>
#include <QThread>

#include <string>
#include <vector>

#include "midi/midi_system.h"

namespace pelikor::knihovna {

// One look at the MIDI system.
struct MidiListing {
  bool found = false;  // a system answered and listed its ports
  midi::MidiApi api = midi::MidiApi::kAlsa;
  std::vector<std::string> outputs, inputs;
  QString error;  // !found: the Czech reason
};

class MidiPortLister : public QObject {
  Q_OBJECT

 public:
  explicit MidiPortLister(QObject* parent = nullptr);
  // Does not wait for a look under way: its thread is left to end alone
  // (the MIDI layer bounds it), holding nothing of this object's.
  ~MidiPortLister() override;

  // Starts a look, unless one is under way; Listed follows on this object's thread.
  void Refresh(midi::MidiApiChoice api);
  [[nodiscard]] bool busy() const { return busy_; }
  // The outcome of the last look that ended; found false before any.
  [[nodiscard]] const MidiListing& last() const { return last_; }
  [[nodiscard]] bool hasListed() const { return has_listed_; }
  // The last look found something else than the one before it (true for
  // the first): a menu showing the one before must be made anew.
  [[nodiscard]] bool changed() const { return changed_; }
  // Looks under way in this process: at its end the program must not run
  // static destructors under them (see main). A look counts until its
  // listing is posted to the application object.
  [[nodiscard]] static int running();

 signals:
  void Listed(const pelikor::knihovna::MidiListing& listing);

 private:
  bool busy_ = false;
  bool has_listed_ = false;
  bool changed_ = false;
  MidiListing last_;
};

// Looks once, blocking up to the MIDI layer's limits: for the lister's thread.
[[nodiscard]] MidiListing ListMidi(midi::MidiApiChoice api);

}  // namespace pelikor::knihovna

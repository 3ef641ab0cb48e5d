#include "knihovna/midi_port_lister.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

#include <thread>

#include "wording/midi_text.h"

namespace pelikor::knihovna {

MidiListing ListMidi(midi::MidiApiChoice api) {
  MidiListing listing;
  const auto opening = midi::MidiSystem::Open(api);
  if (!opening) {
    listing.error = QString::fromStdString(wording::MidiErrorText(opening.error()));
    return listing;
  }
  auto lists = opening->Ports();
  if (!lists.error.ok()) {
    listing.error = QString::fromStdString(wording::MidiErrorText(lists.error));
    return listing;
  }
  listing.found = true;
  listing.api = opening->api();
  listing.outputs = std::move(lists.outputs);
  listing.inputs = std::move(lists.inputs);
  return listing;
}

namespace {
std::atomic<int> running_looks{0};

bool SameListing(const MidiListing& a, const MidiListing& b) {
  return a.found == b.found && a.api == b.api && a.outputs == b.outputs && a.inputs == b.inputs && a.error == b.error;
}
}  // namespace

int MidiPortLister::running() { return running_looks.load(); }

MidiPortLister::MidiPortLister(QObject* parent) : QObject(parent) {}

MidiPortLister::~MidiPortLister() = default;

void MidiPortLister::Refresh(midi::MidiApiChoice api) {
  if (busy_) return;
  busy_ = true;
  // A thread of its own for each look, detached: it touches this object
  // only through a queued call guarded by QPointer, on this object's thread.
  QPointer<MidiPortLister> self(this);
  running_looks.fetch_add(1);
  std::thread([self = std::move(self), api]() mutable {
    MidiListing listing = ListMidi(api);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = std::move(self), listing = std::move(listing)] {
          if (!self) return;
          self->busy_ = false;
          self->changed_ = !self->has_listed_ || !SameListing(self->last_, listing);
          self->has_listed_ = true;
          self->last_ = listing;
          emit self->Listed(listing);
        },
        Qt::QueuedConnection);
    // Last, once nothing of the application is touched any more: main
    // destroys it, and runs the static destructors, once no look runs.
    running_looks.fetch_sub(1);
  }).detach();
}

}  // namespace pelikor::knihovna

// The slot library's MIDI menu against a JACK server of each test's own, with
// a peer program on the other end of the ports, and the simulator as the
// device: what is sent arrives byte for byte, what the peer sends becomes an
// undoable edit of the selected slot, bad messages are refused, Escape ends
// the wait, and without any MIDI system the window still works.

#include <unistd.h>

#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <thread>

#include <cstdlib>

#include "core/hex_text.h"
#include "knihovna/collection_api.h"
#include "knihovna/collection_panel.h"
#include "knihovna/collection_texts.h"
#include "ui_collection_panel.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/midi_monitor.h"
#include "knihovna/midi_port_lister.h"
#include "knihovna/midi_sender.h"
#include "knihovna/slot_table_view.h"
#include "document/slot_edits.h"
#include "knihovna/slot_text.h"
#include "slots/slot_text_codec.h"
#include "knihovna_fixture.h"
#include "wording/messages.h"
#include "tests/midi/graph_changers.h"
#include "tests/midi/midi_peer.h"
#include "tests/support/jack_server.h"
#include "ui_library_window.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;
using midi::testing::JackServer;
using midi::testing::MidiPeer;
using Bytes = std::vector<std::uint8_t>;

namespace {

QString Data(LibraryWindow& w, int row) { return Cell(w, row, SlotTableModel::kData); }
QString State(LibraryWindow& w, int row) { return Cell(w, row, SlotTableModel::kState); }
QString Hex(const Bytes& b) { return QString::fromStdString(MessageText(b)); }

const Bytes kIdentity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// A JACK server and the peer on it; the window is made after it, so goes first.
struct MidiOnJack {
  MidiOnJack() {
    server = JackServer::Start(error);
    if (server) peer = std::make_unique<MidiPeer>();
    if (peer && !peer->failure().empty()) {
      error = peer->failure();  // reported as a server that did not come up
      peer.reset();
      server.reset();
    }
  }
  std::string error;
  std::unique_ptr<JackServer> server;
  std::unique_ptr<MidiPeer> peer;  // after the server, so gone before it
};

// One more JACK client with an input port "<client>:in", while it lives.
class GraphPort {
 public:
  explicit GraphPort(const char* client) {
    jack_status_t status{};
    handle_ = jack_client_open(client, JackNoStartServer, &status);
    up_ = handle_ != nullptr && jack_port_register(handle_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0) != nullptr &&
          jack_activate(handle_) == 0;
  }
  ~GraphPort() {
    if (handle_ != nullptr) jack_client_close(handle_);
  }
  GraphPort(const GraphPort&) = delete;
  GraphPort& operator=(const GraphPort&) = delete;
  [[nodiscard]] bool up() const { return up_; }

 private:
  jack_client_t* handle_ = nullptr;
  bool up_ = false;
};

bool StillListing(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (a->text() == Tr(text::kMidiListing)) return true;
  return false;
}

// The MIDI menu as the user opens it (its lists are asked for then, and
// shown once found), and closes it.
QMenu* OpenMidiMenuAtOnce(WindowOnSim& s) {
  QMenu* menu = s.window->controls().menuMidi;
  s.Key(Qt::Key_M, Qt::AltModifier);
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) qWarning("the MIDI menu did not open");
  return menu;
}
QMenu* OpenMidiMenu(WindowOnSim& s) {
  QMenu* menu = OpenMidiMenuAtOnce(s);
  if (!QTest::qWaitFor([menu] { return !StillListing(menu); }, 15000)) qWarning("the MIDI ports were not listed");
  return menu;
}
void CloseMenu(WindowOnSim& s, QMenu* menu) {
  QTest::keyClick(menu, Qt::Key_Escape);
  if (!QTest::qWaitFor([menu] { return !menu->isVisible(); })) qWarning("the MIDI menu did not close");
  // The menu bar keeps the keyboard until a second Escape.
  if (QApplication::focusWidget() == s.window->menuBar()) QTest::keyClick(s.window->menuBar(), Qt::Key_Escape);
  // The offscreen platform tells of the popup's activation late, after it
  // has closed; the window must be active again before keys reach it.
  s.window->activateWindow();
  if (!QTest::qWaitForWindowActive(s.window.get())) qWarning("the window is not active again");
}

// The checkable items under the section titled title, up to the next one.
QList<QAction*> PortItems(QMenu* menu, std::string_view title) {
  QList<QAction*> items;
  bool in = false;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      if (in) break;
      in = a->text() == Tr(title);
    } else if (in && a->isCheckable()) {
      items.push_back(a);
    }
  }
  return items;
}

QStringList Texts(const QList<QAction*>& actions) {
  QStringList t;
  for (QAction* a : actions) t << a->text();
  return t;
}

// Chooses the peer's ports in the MIDI menu, as a click on each would.
void ChoosePeerPorts(WindowOnSim& s) {
  QMenu* menu = OpenMidiMenu(s);
  const auto outputs = PortItems(menu, text::kMidiOutputs);
  const auto inputs = PortItems(menu, text::kMidiInputs);
  QVERIFY2(Texts(outputs).contains(MidiPeer::kReceives), qPrintable(Texts(outputs).join(", ")));
  QVERIFY2(!Texts(outputs).contains(MidiPeer::kSends), qPrintable(Texts(outputs).join(", ")));
  QVERIFY2(Texts(inputs).contains(MidiPeer::kSends), qPrintable(Texts(inputs).join(", ")));
  QVERIFY2(!Texts(inputs).contains(MidiPeer::kReceives), qPrintable(Texts(inputs).join(", ")));
  for (QAction* a : outputs + inputs) QVERIFY(!a->isChecked());
  outputs[static_cast<int>(Texts(outputs).indexOf(MidiPeer::kReceives))]->trigger();
  inputs[static_cast<int>(Texts(inputs).indexOf(MidiPeer::kSends))]->trigger();
  CloseMenu(s, menu);
  QCOMPARE(s.window->controls().midiLabel->text(),
           QString("MIDI: JACK · MIDI výstup: „%1“ · vstup: „%2“").arg(MidiPeer::kReceives, MidiPeer::kSends));
  // Opened again, the lists are made anew with the choice checked.
  menu = OpenMidiMenu(s);
  for (QAction* a : PortItems(menu, text::kMidiOutputs) + PortItems(menu, text::kMidiInputs))
    QCOMPARE(a->isChecked(), a->text() == MidiPeer::kReceives || a->text() == MidiPeer::kSends);
  CloseMenu(s, menu);
}

void SelectRow(WindowOnSim& s, int row) {
  s.window->controls().table->setFocus();
  s.window->controls().table->SelectRowRange(row, 1);
}

// Puts the bytes into the slot as an edit, as a device or a .json file may
// hold them: no entry could make the messages that are not whole.
void SetData(WindowOnSim& s, int row, const QString& hex) {
  auto& model = s.window->model();
  const auto bytes = ParseMessageHex(hex.toStdString());
  QVERIFY(bytes);
  QVERIFY(model.Push("", SetFields(model.rows(), row, SlotCells{std::nullopt, *bytes})));
}

// The slot's message bytes as the simulator's memory holds them.
Bytes MessageOnDevice(const sim::SimulatedDevice& d, int position) {
  const auto m = d.MemorySnapshot();
  const auto& bank = m[static_cast<std::size_t>(position / kSlotsPerBank)];
  const auto at = bank.begin() + static_cast<std::ptrdiff_t>(position % kSlotsPerBank * kSlotSize + kMessageOffset);
  return Bytes(at, at + kMessageLength);
}

void StartCapture(WindowOnSim& s, int row) {
  SelectRow(s, row);
  s.Key(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY2(s.window->capturing(), qPrintable(s.window->statusMessage()));
  QTRY_COMPARE_WITH_TIMEOUT(s.window->statusMessage(), Tr(text::kMidiWaiting, MidiPeer::kSends, row), 10000);
}

}  // namespace

class LibraryMidiTest : public QObject {
  Q_OBJECT

 private slots:
  void sendsTheSelectedSlotsMessageByteForByte();
  void sendOnSelectSendsEachSlotReached();
  void aCapturedMessageIsAnUndoableEdit();
  void badMessagesAreRefusedAndTheSlotKept();
  void escapeEndsTheWait();
  void withoutAMidiSystemTheWindowStillWorks();
  void aPortLookCountsAsRunningUntilItsListingIsPosted();
  void ctrlMInTheCollectionPanelSendsItsSelection();
  void aStoppedServerNeverHoldsTheWindow();
  void aCaptureEndsWhenTheSenderQuits();
  void ctrlMSendsEverySelectedSlotInTurn();
  void aCaptureFillsEverySelectedSlotEachAnEdit();
  void aRequestGoesOutOnceTheInputListens();
  void chosenPortsAreRememberedAndAMissingOneIsSaid();
  void theMonitorShowsTrafficAndWhatACaptureTook();
  void theMonitorNotesWhatACaptureWouldRefuseAndFollowsTheSenderBack();
  void everyMidiActionGoesOnAtOnceWhenAPatchbayConnectsFirst();
  void sendsUnderAFlappingConnectionClaimOnlyWhatArrived();
  void anOpenMenuKeepsItsItemsWhenThePortsStayTheSame();
  // Each test with settings of its own, never the user's.
  void init();

 private:
  std::unique_ptr<QTemporaryDir> settings_;
};

void LibraryMidiTest::sendsTheSelectedSlotsMessageByteForByte() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  QVERIFY(s.ConnectByKey());
  SelectRow(s, 2);
  s.Key(Qt::Key_F5, Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());

  Bytes longest(kMessageLength, 0x55);
  longest.front() = 0xF0;
  longest.back() = 0xF7;
  SetData(s, 5, "F0 43 10 4C F7 11 22");  // what follows the F7 is not part of the message
  SetData(s, 6, Hex(longest));
  SetData(s, 7, "F0 43 10");
  SetData(s, 8, "90 40 7F F7");
  SetData(s, 9, "F0 43 90 F7");

  // A refused one sends nothing: the next message to arrive is the next good one's.
  struct Case {
    int row;
    Bytes sent;  // empty: refused, with reason
    QString reason = {};
  };
  const Case cases[] = {
      {2, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},  // as read from the device
      {7, {}, Tr(wording::msg::kMidiNotSysex, 7, "F0 43 10")},
      {8, {}, Tr(wording::msg::kMidiNotSysex, 8, "90 40 7F F7")},
      {9, {}, Tr(wording::msg::kMidiNotSysex, 9, "F0 43 90 F7")},
      {10, {}, Tr(text::kMidiUnknownMessage, 10)},
      {5, {0xF0, 0x43, 0x10, 0x4C, 0xF7}},
      {6, longest},
  };
  for (const Case& c : cases) {
    SelectRow(s, c.row);
    s.Key(Qt::Key_M, Qt::ControlModifier);
    if (c.sent.empty()) {
      QCOMPARE(s.window->statusMessage(), c.reason);
      continue;
    }
    QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(c.sent));
    QTRY_COMPARE(s.window->statusMessage(),
                 Tr(text::kMidiSent, c.row, MidiPeer::kReceives, c.sent.size()));
  }
  QCOMPARE(s.window->undoStack().count(), 5);  // sending is no edit
}

void LibraryMidiTest::sendOnSelectSendsEachSlotReached() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  SetData(s, 3, "F0 43 10 4C F7");
  SetData(s, 4, "F0 7E 7F 09 01 F7");
  SetData(s, 5, "F0 41 F7");
  SetData(s, 6, "F0 F7");
  auto& c = s.window->controls();
  // Off: moving sends nothing.
  SelectRow(s, 3);
  QVERIFY(!jack.peer->Receive(std::chrono::milliseconds(300)));
  c.actionSendOnSelect->trigger();
  QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(Bytes{0xF0, 0x43, 0x10, 0x4C, 0xF7}));
  // Down the bank by the arrow key, as a user auditions it.
  c.table->SetCurrentSlot(3, SlotTableModel::kData);
  s.Key(Qt::Key_Down);
  QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  s.Key(Qt::Key_Down);
  QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(Bytes{0xF0, 0x41, 0xF7}));
  QTRY_COMPARE(s.window->statusMessage(), Tr(text::kMidiSent, 5, MidiPeer::kReceives, 3));
  // A blank slot's F0 F7 is nothing for the instrument: said, and not sent.
  s.Key(Qt::Key_Down);
  QCOMPARE(s.window->statusMessage(), Tr(text::kMidiBlankNotSent, 6));
  QVERIFY(!jack.peer->Receive(std::chrono::milliseconds(300)));
  // A slot whose message is not known says so, and sends nothing.
  s.Key(Qt::Key_Down);
  QCOMPARE(s.window->statusMessage(), Tr(text::kMidiUnknownMessage, 7));
  c.actionSendOnSelect->trigger();
  SelectRow(s, 4);
  QVERIFY(!jack.peer->Receive(std::chrono::milliseconds(300)));
}

void LibraryMidiTest::aCapturedMessageIsAnUndoableEdit() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  QVERIFY(s.ConnectByKey());
  SelectRow(s, 4);
  s.Key(Qt::Key_F5, Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());
  const QString read = Data(*s.window, 4);
  const Bytes on_device = MessageOnDevice(*s.device, 4);
  const QString description = Cell(*s.window, 4, SlotTableModel::kDescription);

  StartCapture(s, 4);
  if (QTest::currentTestFailed()) return;
  // No transfer meanwhile: it would change the table under the capture.
  QVERIFY(!s.window->controls().actionReadAll->isEnabled());
  QVERIFY(!s.window->controls().actionWrite->isEnabled());
  s.device->ClearRecord();
  // Other traffic first, as a keyboard's notes and active sensing would be.
  for (const Bytes& m : {Bytes{0x90, 0x40, 0x7F}, Bytes{0xFE}, Bytes{0x80, 0x40, 0x00}, kIdentity, Bytes{0x90, 0x41, 0x7F}})
    jack.peer->Send(m);
  QTRY_VERIFY_WITH_TIMEOUT(!s.window->capturing(), 10000);

  QCOMPARE(s.window->statusMessage(), Tr(text::kMidiCaptured, 4, kIdentity.size()));
  QCOMPARE(Data(*s.window, 4), Hex(kIdentity));
  QCOMPARE(Cell(*s.window, 4, SlotTableModel::kDescription), description);
  QCOMPARE(State(*s.window, 4), Tr(text::kStateChanged));
  QVERIFY(s.window->model().data(s.window->model().index(4, SlotTableModel::kData), SlotTableModel::kChangedRole).toBool());
  QCOMPARE(s.window->undoStack().count(), 1);
  QCOMPARE(s.window->undoStack().undoText(), Tr(text::kMidiCaptureEdit, 4));
  QVERIFY(s.window->controls().actionWrite->isEnabled());
  // Only an edit so far: the device has heard nothing of it.
  QVERIFY(s.device->Lines().empty());
  QCOMPARE(MessageOnDevice(*s.device, 4), on_device);

  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Data(*s.window, 4), read);
  QCOMPARE(State(*s.window, 4), Tr(text::kStateRead));
  s.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(Data(*s.window, 4), Hex(kIdentity));

  // Zapsat změny takes it to the device like any edit.
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(State(*s.window, 4), Tr(text::kStateWritten));
  const Bytes now = MessageOnDevice(*s.device, 4);
  QCOMPARE(Bytes(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(kIdentity.size())), kIdentity);
}

void LibraryMidiTest::badMessagesAreRefusedAndTheSlotKept() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  SetData(s, 3, "F0 01 F7");

  Bytes twenty(20, 0x01);
  twenty.front() = 0xF0;
  twenty.back() = 0xF7;
  struct Case {
    const char* what;
    std::vector<Bytes> sent;
    QString reason;
  };
  const Case cases[] = {
      {"twenty bytes", {{0xFE}, twenty}, "Zpráva má 20 bajtů, slot pojme nejvýše 16."},
      {"a status byte inside", {{0xF0, 0x01, 0x90, 0x02, 0xF7}},
       "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 2 zprávy je 90 a začíná jinou zprávu."},
      {"F0 before F7", {{0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7}},
       "Zpráva je poškozená: bajt 3 zprávy je F0, nová zpráva začala dřív, než předchozí skončila bajtem F7."},
      // Named at once, with nothing after the note.
      {"no F7, a note next", {{0xF0, 0x01, 0x02}, {0x90, 0x40, 0x7F}},
       "Zpráva je poškozená: chybí závěrečný bajt F7; bajt 3 zprávy je 90 a začíná jinou zprávu."},
  };
  for (const Case& c : cases) {
    StartCapture(s, 3);
    if (QTest::currentTestFailed()) return;
    for (const Bytes& m : c.sent) jack.peer->Send(m);
    QTRY_VERIFY2_WITH_TIMEOUT(!s.window->capturing(), c.what, 10000);
    QVERIFY2(s.window->statusMessage() == c.reason, qPrintable(QString("%1: %2").arg(c.what, s.window->statusMessage())));
    QCOMPARE(Data(*s.window, 3), QString("F0 01 F7"));
    QCOMPARE(s.window->undoStack().count(), 1);
  }
}

void LibraryMidiTest::escapeEndsTheWait() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  QVERIFY(s.ConnectByKey());
  StartCapture(s, 0);
  if (QTest::currentTestFailed()) return;
  QVERIFY(s.window->controls().actionStop->isEnabled());
  QVERIFY(!s.window->controls().actionMidiCapture->isEnabled());

  s.Key(Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!s.window->capturing(), 10000);
  QCOMPARE(s.window->statusMessage(), Tr(wording::msg::kCaptureStopped));
  QCOMPARE(State(*s.window, 0), Tr(text::kStateNotRead));
  QCOMPARE(s.window->undoStack().count(), 0);
  QVERIFY(!s.window->controls().actionStop->isEnabled());
  QVERIFY(s.window->controls().actionReadAll->isEnabled());
  QVERIFY(s.window->connected());  // the device link is not what Escape stopped

  // A new wait takes what comes next; one still waiting when the window
  // closes ends with it.
  StartCapture(s, 1);
  jack.peer->Send(kIdentity);
  QTRY_COMPARE_WITH_TIMEOUT(Data(*s.window, 1), Hex(kIdentity), 10000);
  StartCapture(s, 2);
  s.window.reset();
}

// The menu opens at once against a server that does not answer, says that
// the ports are being found, and then that the system did not answer.
void LibraryMidiTest::aStoppedServerNeverHoldsTheWindow() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  jack.server->Pause();
  QMenu* menu = OpenMidiMenuAtOnce(s);
  QVERIFY(StillListing(menu));
  QTRY_VERIFY_WITH_TIMEOUT(!StillListing(menu), 20000);
  QStringList disabled;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && !a->isEnabled()) disabled << a->text();
  QCOMPARE(disabled, QStringList{Tr(wording::msg::kMidiNoAnswer)});
  CloseMenu(s, menu);
  jack.server->Resume();
}

void LibraryMidiTest::aCaptureEndsWhenTheSenderQuits() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  StartCapture(s, 4);
  if (QTest::currentTestFailed()) return;
  jack.peer.reset();
  QTRY_VERIFY_WITH_TIMEOUT(!s.window->capturing(), 10000);
  QCOMPARE(s.window->statusMessage(), Tr(wording::msg::kCapturePortGone));
  QCOMPARE(s.window->undoStack().count(), 0);
}

void LibraryMidiTest::init() {
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
}

void LibraryMidiTest::ctrlMSendsEverySelectedSlotInTurn() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  SetData(s, 20, "F0 20 F7");
  SetData(s, 21, "F0 21 F7");
  SetData(s, 22, "F0 22 F7");
  s.window->controls().table->setFocus();
  s.window->controls().table->SelectRowRange(20, 3);
  s.Key(Qt::Key_M, Qt::ControlModifier);
  for (const std::uint8_t b : {0x20, 0x21, 0x22}) QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(Bytes{0xF0, b, 0xF7}));
  // The window's pause between them: without it they come a cycle or two
  // apart (some 20-45 ms here). A server late to take one message shortens
  // the gap after it by that much, hence the margin.
  const double interval = std::chrono::duration<double>(kDefaultMidiInterval).count();
  QVERIFY2(jack.peer->MeanGapOfLast(3) > 0.6 * interval,
           qPrintable(QString::number(jack.peer->MeanGapOfLast(3))));
  QTRY_COMPARE(s.window->statusMessage(), Tr(text::kMidiSentOf, 22, MidiPeer::kReceives, 3, 3, 3));
  // One slot of the selection without a whole message: nothing goes out.
  SetData(s, 23, "90 40 7F");
  s.window->controls().table->SelectRowRange(21, 3);
  s.Key(Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(s.window->statusMessage(), Tr(wording::msg::kMidiNotSysex, 23, "90 40 7F"));
  SelectRow(s, 20);
  s.Key(Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(Bytes{0xF0, 0x20, 0xF7}));  // not 21's
}

void LibraryMidiTest::aCaptureFillsEverySelectedSlotEachAnEdit() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  s.window->controls().table->setFocus();
  s.window->controls().table->SelectRowRange(30, 3);
  s.Key(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_COMPARE_WITH_TIMEOUT(s.window->statusMessage(), Tr(text::kMidiWaitingMany, MidiPeer::kSends, 1, 3, 30), 10000);
  jack.peer->Send({0xF0, 0x30, 0xF7});
  jack.peer->Send({0x90, 0x40, 0x7F});  // passed over
  jack.peer->Send({0xF0, 0x31, 0xF7});
  QTRY_COMPARE_WITH_TIMEOUT(s.window->statusMessage(), Tr(text::kMidiWaitingMany, MidiPeer::kSends, 3, 3, 32), 10000);
  QCOMPARE(Data(*s.window, 30), QString("F0 30 F7"));
  QCOMPARE(Data(*s.window, 31), QString("F0 31 F7"));
  // Escape keeps the two taken, each its own edit.
  s.Key(Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!s.window->capturing(), 10000);
  QCOMPARE(s.window->statusMessage(),
           Tr(wording::msg::kCaptureStopped) + " " + Tr(text::kMidiCapturedSoFar, 2, 3));
  QCOMPARE(s.window->undoStack().count(), 2);
  s.window->undoStack().undo();
  QCOMPARE(Data(*s.window, 31), Data(*s.window, 32));  // back to as it was, like its untouched neighbour
  QCOMPARE(Data(*s.window, 30), QString("F0 30 F7"));
}

void LibraryMidiTest::aRequestGoesOutOnceTheInputListens() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  const Bytes answer{0xF0, 0x7E, 0x01, 0x06, 0x02, 0x41, 0xF7};
  // The peer answers the moment the request comes.
  std::thread responder([&] {
    if (jack.peer->Receive() == kIdentity) jack.peer->Send(answer);
  });
  SelectRow(s, 12);
  // The dialog offers the identity request; Enter takes it.
  QTimer::singleShot(0, [] {
    QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    QCOMPARE(dialog->textValue(), QString("F0 7E 7F 06 01 F7"));
    dialog->accept();
  });
  s.window->controls().actionMidiRequest->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!s.window->capturing(), 10000);
  responder.join();
  QCOMPARE(Data(*s.window, 12), Hex(answer));
  QCOMPARE(s.window->statusMessage(), Tr(text::kMidiCaptured, 12, answer.size()));
}

void LibraryMidiTest::chosenPortsAreRememberedAndAMissingOneIsSaid() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  {
    WindowOnSim s;
    s.window->SetMidiApi(midi::MidiApiChoice::kJack);
    ChoosePeerPorts(s);
    if (QTest::currentTestFailed()) return;
  }
  {
    // Chosen again by name in the next run, without opening the menu.
    WindowOnSim s;
    s.window->SetMidiApi(midi::MidiApiChoice::kJack);
    QTRY_COMPARE_WITH_TIMEOUT(
        s.window->controls().midiLabel->text(),
        QString("MIDI: JACK · MIDI výstup: „%1“ · vstup: „%2“").arg(MidiPeer::kReceives, MidiPeer::kSends), 10000);
  }
  jack.peer.reset();
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  QTRY_COMPARE_WITH_TIMEOUT(s.window->statusMessage(), Tr(text::kMidiRememberedGone, MidiPeer::kReceives), 10000);
}

void LibraryMidiTest::theMonitorShowsTrafficAndWhatACaptureTook() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  s.window->controls().actionMidiMonitor->trigger();
  auto* monitor = s.window->findChild<MidiMonitor*>();
  QVERIFY(monitor && monitor->isVisible());
  auto* list = monitor->findChild<QTreeWidget*>("messages");
  auto* state = monitor->findChild<QLabel*>("stateLabel");
  QTRY_COMPARE_WITH_TIMEOUT(state->text(), Tr(text::kMonitorListening, MidiPeer::kSends), 10000);
  // The monitor is the active window now: the action is taken directly.
  SelectRow(s, 14);
  s.window->controls().actionMidiCapture->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(s.window->statusMessage(), Tr(text::kMidiWaiting, MidiPeer::kSends, 14), 10000);
  jack.peer->Send({0x90, 0x40, 0x7F});
  jack.peer->Send(kIdentity);
  QTRY_COMPARE_WITH_TIMEOUT(Data(*s.window, 14), Hex(kIdentity), 10000);
  QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2, 10000);
  QCOMPARE(list->topLevelItem(0)->text(2), QString("90 40 7F"));
  QCOMPARE(list->topLevelItem(0)->text(3), Tr(text::kMonitorPassedOver));
  QCOMPARE(list->topLevelItem(1)->text(1), QString("6"));
  QTRY_COMPARE(list->topLevelItem(1)->text(3), Tr(text::kMonitorTaken, 14));
  // Only the last 200 are kept.
  for (int i = 0; i < MidiMonitor::kKept + 5; ++i) jack.peer->Send({0xB0, 0x07, static_cast<std::uint8_t>(i % 128)});
  QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItem(list->topLevelItemCount() - 1)->text(2),
                            QString("B0 07 %1").arg((MidiMonitor::kKept + 4) % 128, 2, 16, QChar('0')).toUpper(), 10000);
  QCOMPARE(list->topLevelItemCount(), MidiMonitor::kKept);
  monitor->close();
}

void LibraryMidiTest::theMonitorNotesWhatACaptureWouldRefuseAndFollowsTheSenderBack() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  s.window->controls().actionMidiMonitor->trigger();
  auto* monitor = s.window->findChild<MidiMonitor*>();
  QVERIFY(monitor && monitor->isVisible());
  auto* list = monitor->findChild<QTreeWidget*>("messages");
  auto* state = monitor->findChild<QLabel*>("stateLabel");
  QTRY_COMPARE_WITH_TIMEOUT(state->text(), Tr(text::kMonitorListening, MidiPeer::kSends), 10000);
  Bytes long22(22, 0x01);
  long22.front() = 0xF0;
  long22.back() = 0xF7;
  const Bytes cut{0xF0, 0x43, 0x10};
  jack.peer->Send(cut);
  jack.peer->Send(long22);
  jack.peer->Send(kIdentity);
  QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, 10000);
  QCOMPARE(list->topLevelItem(0)->text(3), Tr(text::kMonitorRefused, Tr(wording::msg::kCaptureNoEnd, 3)));
  QCOMPARE(list->topLevelItem(1)->text(3), Tr(text::kMonitorRefused, Tr(wording::msg::kCaptureTooLong, 22, 16)));
  QCOMPARE(list->topLevelItem(2)->text(3), QString());  // one a capture takes

  // The sender quits, and comes back: listened to again, no reopening needed.
  jack.peer.reset();
  QTRY_VERIFY_WITH_TIMEOUT(state->text() != Tr(text::kMonitorListening, MidiPeer::kSends), 10000);
  jack.peer = std::make_unique<MidiPeer>();
  QVERIFY2(jack.peer->failure().empty(), jack.peer->failure().c_str());
  QTRY_COMPARE_WITH_TIMEOUT(state->text(), Tr(text::kMonitorListening, MidiPeer::kSends), 10000);
  jack.peer->Send(kIdentity);
  QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 4, 10000);
  monitor->close();
}

// A patchbay connects each port of Pelikor's the moment it appears: the
// window's send, capture and request with capture go on at once, as without
// it (the request 42 bytes long: a request is no slot).
void LibraryMidiTest::everyMidiActionGoesOnAtOnceWhenAPatchbayConnectsFirst() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  midi::testing::AutoConnector patchbay(MidiPeer::kReceives, MidiPeer::kSends);
  QVERIFY2(patchbay.failure().empty(), patchbay.failure().c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  Bytes request(42, 0x11);
  request.front() = 0xF0;
  request.back() = 0xF7;
  const Bytes answer{0xF0, 0x43, 0x10, 0x4C, 0xF7};
  enum class Action { kSend, kCapture, kRequest };
  for (const Action action : {Action::kSend, Action::kCapture, Action::kRequest}) {
    qInfo("action %d", static_cast<int>(action));
    if (action == Action::kSend) {
      SetData(s, 5, Hex(answer));
      SelectRow(s, 5);
      s.Key(Qt::Key_M, Qt::ControlModifier);
      QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(answer));
      QTRY_COMPARE_WITH_TIMEOUT(s.window->statusMessage(), Tr(text::kMidiSent, 5, MidiPeer::kReceives, answer.size()),
                                10000);
    } else if (action == Action::kCapture) {
      StartCapture(s, 14);
      if (QTest::currentTestFailed()) return;
      jack.peer->Send(answer);
      QTRY_COMPARE_WITH_TIMEOUT(Data(*s.window, 14), Hex(answer), 10000);
    } else {
      std::thread responder([&] {
        if (jack.peer->Receive() == request) jack.peer->Send(answer);
      });
      SelectRow(s, 12);
      QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        dialog->setTextValue(Hex(request));
        dialog->accept();
      });
      s.window->controls().actionMidiRequest->trigger();
      QTRY_VERIFY_WITH_TIMEOUT(!s.window->capturing(), 10000);
      responder.join();
      QCOMPARE(s.window->statusMessage(), Tr(text::kMidiCaptured, 12, answer.size()));
      QCOMPARE(Data(*s.window, 12), Hex(answer));
    }
  }
  QVERIFY(patchbay.made() > 0);
}

// Another program disconnects the output and connects it again, 0-10 ms
// apart: a slot said sent has arrived; one that may not have is said so,
// with its slot, never as sent.
void LibraryMidiTest::sendsUnderAFlappingConnectionClaimOnlyWhatArrived() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  midi::testing::ConnectionFlapper flapper(MidiPeer::kReceives);
  QVERIFY2(flapper.failure().empty(), flapper.failure().c_str());
  int said_sent = 0, unconfirmed = 0;
  for (int row = 20; row < 50; ++row) {
    const Bytes message{0xF0, static_cast<std::uint8_t>(row), 0xF7};
    SetData(s, row, Hex(message));
    SelectRow(s, row);
    s.Key(Qt::Key_M, Qt::ControlModifier);
    const QString sent = Tr(text::kMidiSent, row, MidiPeer::kReceives, message.size());
    const QString not_confirmed = Tr(wording::msg::kMidiUnconfirmedSlot, row, MidiPeer::kReceives);
    // Opening may meet the connection gone in every cycle till its limit: said as an open that failed.
    const QString not_opened = Tr(wording::msg::kMidiOpenFailed, MidiPeer::kReceives);
    QTRY_VERIFY_WITH_TIMEOUT(s.window->statusMessage() == sent || s.window->statusMessage() == not_confirmed ||
                                 s.window->statusMessage() == not_opened,
                             10000);
    if (s.window->statusMessage() != sent) {
      ++unconfirmed;
      continue;
    }
    ++said_sent;
    // Arrived by now, after any message that went out unconfirmed and arrived anyway.
    std::optional<Bytes> got;
    do got = jack.peer->Receive(); while (got && *got != message);
    QCOMPARE(got, std::optional<Bytes>(message));
  }
  qInfo("said sent: %d, not confirmed: %d, flaps: %d", said_sent, unconfirmed, flapper.flaps());
  QVERIFY(flapper.flaps() > 0);
}

// Each opening asks for the ports anew; when they are the same, the items
// shown stay the same objects: nothing is made anew under the pointer.
void LibraryMidiTest::anOpenMenuKeepsItsItemsWhenThePortsStayTheSame() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  QMenu* menu = OpenMidiMenu(s);
  CloseMenu(s, menu);
  menu = OpenMidiMenuAtOnce(s);
  QVERIFY(StillListing(menu));
  QList<QPointer<QAction>> shown;
  for (QAction* a : PortItems(menu, text::kMidiOutputs) + PortItems(menu, text::kMidiInputs)) shown << a;
  QVERIFY(!shown.isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(!StillListing(menu), 15000);
  for (const QPointer<QAction>& a : shown) QVERIFY(a);
  QCOMPARE(PortItems(menu, text::kMidiOutputs) + PortItems(menu, text::kMidiInputs),
           QList<QAction*>(shown.begin(), shown.end()));
  CloseMenu(s, menu);

  // A port that came meanwhile is shown: then the lists are made anew.
  GraphPort extra("extra-synth");
  QVERIFY(extra.up());
  menu = OpenMidiMenu(s);
  QVERIFY(Texts(PortItems(menu, text::kMidiOutputs)).contains("extra-synth:in"));
  CloseMenu(s, menu);
}

void LibraryMidiTest::aPortLookCountsAsRunningUntilItsListingIsPosted() {
  // main destroys the application once no look runs: by then each look's
  // listing must be posted, not still on its way.
  setenv("JACK_DEFAULT_SERVER", ("pelikor-test-none-" + std::to_string(getpid())).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  const auto none_running = [] {
    QDeadlineTimer deadline(30000);
    while (MidiPortLister::running() > 0 && !deadline.hasExpired()) std::this_thread::yield();
    return MidiPortLister::running() == 0;
  };
  QVERIFY(none_running());  // no look of an earlier test is left
  MidiPortLister lister;
  int listed = 0;
  connect(&lister, &MidiPortLister::Listed, this, [&listed] { ++listed; });
  for (int i = 0; i < 20; ++i) {
    lister.Refresh(midi::MidiApiChoice::kJack);
    QVERIFY(MidiPortLister::running() > 0);
    // Without running the event loop meanwhile: what is posted by now is delivered here.
    QVERIFY(none_running());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(listed, i + 1);
  }
}

void LibraryMidiTest::withoutAMidiSystemTheWindowStillWorks() {
  setenv("JACK_DEFAULT_SERVER", ("pelikor-test-none-" + std::to_string(getpid())).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  WindowOnSim s;
  // As the window starts by default, unless this machine has an ALSA sequencer.
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  const QString no_system = Tr(wording::msg::kMidiNoSystem);

  SelectRow(s, 0);
  QMenu* menu = OpenMidiMenu(s);
  QStringList disabled;
  for (QAction* a : menu->actions()) {
    if (a == s.window->controls().actionSendOnSelect) continue;  // an option, not a port
    QVERIFY(!a->isCheckable());
    if (!a->isSeparator() && !a->isEnabled()) disabled << a->text();
  }
  QCOMPARE(disabled, QStringList{no_system});
  CloseMenu(s, menu);

  s.Key(Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(s.window->statusMessage(), no_system);
  s.Key(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(s.window->statusMessage(), no_system);
  QVERIFY(!s.window->capturing());
  QVERIFY(s.window->controls().midiLabel->text().isEmpty());

  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(s.window->statusMessage(), Tr(text::kReadDone, kSlotCount));
  QCOMPARE(Data(*s.window, 2), QString("F0 41 10 42 12 40 00 7F 00 41 F7"));
}

void LibraryMidiTest::ctrlMInTheCollectionPanelSendsItsSelection() {
  MidiOnJack jack;
  QVERIFY2(jack.server, jack.error.c_str());
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  const Bytes gm_on{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  {
    auto c = collection::Collection::Open(file.toStdString());
    QVERIFY(c);
    for (const Bytes& m : {kIdentity, gm_on}) QVERIFY(c->Add({m, "zprava", {}, {}, {}}));
  }
  QSettings().setValue("collection/file", file);
  WindowOnSim s;
  s.window->SetMidiApi(midi::MidiApiChoice::kJack);
  ChoosePeerPorts(s);
  if (QTest::currentTestFailed()) return;
  CollectionPanel& panel = s.window->collectionPanel();
  QTRY_COMPARE(panel.model().rowCount(), 2);

  // With the keyboard in the panel, its selection goes, in the list's order
  // (not the table's selected slot).
  SelectRow(s, 3);
  panel.controls().list->setFocus();
  panel.controls().list->selectAll();
  s.Key(Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(panel.model().entry(0).bytes));
  QCOMPARE(jack.peer->Receive(), std::optional<Bytes>(panel.model().entry(1).bytes));
  QTRY_COMPARE(s.window->statusMessage(),
               Tr(text::kCollMidiSent, MidiPeer::kReceives, panel.model().entry(1).bytes.size()));

  // Back in the table, Ctrl+M is the table's: slot 3, never read, has no message to send.
  SelectRow(s, 3);
  s.Key(Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(s.window->statusMessage(), Tr(text::kMidiUnknownMessage, 3));
  QSettings().remove("collection/file");
}

QTEST_MAIN(LibraryMidiTest)
#include "library_midi_test.moc"

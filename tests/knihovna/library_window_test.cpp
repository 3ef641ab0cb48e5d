// The slot library's window against the in-process simulator: reading and
// writing in each reply style the device may use, editing with undo, writing
// only what differs, stopping, replies shifted by a stray byte, a device that
// falls silent or hangs up, closing. Keys are pressed as a user would press them.

#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>

#include "backup/backup_file.h"
#include "backup/json_backup.h"
#include "backup/syx_backup.h"
#include "backup/undo_file.h"
#include "box_answerer.h"
#include "core/cp1250.h"
#include "device/tblock_serial.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "document/slot_edits.h"
#include "knihovna/slot_table_view.h"
#include "knihovna/slot_text.h"
#include "knihovna_fixture.h"
#include "slots/transfer_estimate.h"
#include "start/quit_signals.h"
#include "tests/support/scoped_env.h"
#include "ui_library_window.h"
#include "wording/messages.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;

namespace {

QString State(LibraryWindow& w, int row) { return Cell(w, row, SlotTableModel::kState); }

// Opens the cell's editor with F2, replaces its text by typing, and presses Enter.
void TypeInto(WindowOnSim& s, int row, int column, const QString& typed) {
  auto* table = s.window->controls().table;
  table->setFocus();
  table->SetCurrentSlot(row, column);
  QTest::keyClick(table, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor);
  editor->selectAll();
  TypeText(editor, typed);
  QTest::keyClick(editor, Qt::Key_Return);
  // The view takes the entry once the key press is over.
  QTRY_VERIFY(!table->editing());
}

void SelectRow(WindowOnSim& s, int row) {
  auto* table = s.window->controls().table;
  table->setFocus();
  table->SelectRowRange(row, 1);
}

// The slot as the simulator's memory holds it.
std::string DescriptionOnDevice(const sim::SimulatedDevice& d, int position) {
  const auto m = d.MemorySnapshot();
  const auto& bank = m[static_cast<std::size_t>(position / kSlotsPerBank)];
  const auto base = static_cast<std::size_t>(position % kSlotsPerBank) * kSlotSize;
  return std::string(bank.begin() + static_cast<std::ptrdiff_t>(base),
                     bank.begin() + static_cast<std::ptrdiff_t>(base) + kDescriptionLength);
}
int MessageByteOnDevice(const sim::SimulatedDevice& d, int position, int j) {
  const auto m = d.MemorySnapshot();
  return m[static_cast<std::size_t>(position / kSlotsPerBank)]
          [static_cast<std::size_t>(position % kSlotsPerBank * kSlotSize + kMessageOffset + j)];
}

using Bytes = std::vector<std::uint8_t>;

// The message as a read finds it: up to an F7 at byte 1-14, else all 16 bytes.
Bytes MessageOnDevice(const sim::SimulatedDevice& d, int position) {
  Bytes m;
  for (int j = 0; j < kMessageLength; ++j) {
    m.push_back(static_cast<std::uint8_t>(MessageByteOnDevice(d, position, j)));
    if (j >= 1 && j < kMessageLength - 1 && m.back() == 0xF7) break;
  }
  return m;
}

// Sets the state folder for one test, and puts back the one before.
struct StateFolder {
  explicit StateFolder(const QString& path) : before(qgetenv("XDG_STATE_HOME")) {
    qputenv("XDG_STATE_HOME", path.toUtf8());
  }
  ~StateFolder() { qputenv("XDG_STATE_HOME", before); }
  QByteArray before;
};

// The progress bar as when nothing runs: no count, no text left over.
bool BarIsIdle(LibraryWindow& w) {
  const QProgressBar* bar = w.controls().progressBar;
  return bar->format().isEmpty() && bar->value() == bar->minimum();
}

QString Tip(LibraryWindow& w, int row) {
  return w.model().data(w.model().index(row, SlotTableModel::kState), Qt::ToolTipRole).toString();
}

// How well text of one colour reads on another: 1 (not at all) to 21, by
// relative luminance; 4.5 is the least that ordinary text should have.
double Contrast(const QColor& a, const QColor& b) {
  const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const auto luminance = [&](const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Field(const std::string& utf8) {
  std::string f = Utf8ToCp1250(utf8).value();
  f.resize(kDescriptionLength, ' ');
  return f;
}

}  // namespace

class LibraryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void connectAndReadAll();
  void disconnectReleasesThePort();
  void aSignalKeepsTheEditsForTheNextStart();
  void aSignalMidReadEndsAfterTheSlotAndFreesThePort();
  void typingIsHeldToTheWriteRules();
  void editUndoRedoCopyPasteClearMove();
  void writeSendsOnlyTheDifferingCells();
  void writeReadsANeverReadSlotFirst();
  void stopMidReadEndsAfterTheSlot();
  void stopMidWriteEndsAfterTheSlot();
  void hangUpMidWriteThenReconnect();
  void aDeviceGoneMidWriteLeavesTheSlotUnknown();
  void closingAsksAndStopsFirst();
  void aWriteKeepsAnUndoThatTheMenuLoadsBack();
  void undoLastWriteTakesThePortsOwnFile_data();
  void undoLastWriteTakesThePortsOwnFile();
  void noWriteWithoutItsUndoFile();
  void noWriteWithoutAnUndoFolder_data();
  void noWriteWithoutAnUndoFolder();
  void jsonSaveOpenCompare();
  void oddDescriptionsSaveOpenAndWriteByteForByte();
  void syxSaveAndOpenIntoUnreadSlots();
  void filesItCannotTakeWholeLeaveTheEdits();
  void mainFlowsInEveryReplyStyle_data() { AddStyleRows(); }
  void mainFlowsInEveryReplyStyle();
  void aStrayByteBeforeEveryReplyFailsTheSlots_data() { AddStyleRows(); }
  void aStrayByteBeforeEveryReplyFailsTheSlots();
  void readWithFailedSlotsSaysHowMany();
  void losingTheDeviceMidReadSaysHow_data();
  void losingTheDeviceMidReadSaysHow();
  void marksReadOnTheirPalette_data();
  void marksReadOnTheirPalette();
  void theFiltersGetTheirClearButtonsOnceShown();
};

void LibraryWindowTest::disconnectReleasesThePort() {
  WindowOnSim s;
  const std::string path = s.device->Path();
  QVERIFY(s.ConnectByKey());
  {
    TBlockSerial other;
    QCOMPARE(other.Connect(path).code, SerialErrc::kPortBusy);
  }
  s.Key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());
  QVERIFY(!s.window->connected());
  {
    // Another program gets the port, and can connect to the device.
    DeviceLink other;
    const auto greeting = other.Connect(path);
    QVERIFY2(static_cast<bool>(greeting), "the port is still held");
    other.Release();
  }
  QVERIFY(s.ConnectByKey());
}

void LibraryWindowTest::aSignalKeepsTheEditsForTheNextStart() {
  WindowOnSim s;
  const std::string port = s.device->Path();
  const QString recovery = s.folder.filePath("state/pelikor/obnova.json");
  s.window->SetRecoveryFile(recovery);
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  TypeInto(s, 4, SlotTableModel::kDescription, "Obnova ř");
  const SlotCells edited = Shown(s.window->model().row(4));
  {
    // As the program's start sets it up, but for leaving the event loop.
    bool quit = false;
    start::QuitSignals quit_signals([&] {
      s.window->QuitBySignal();
      quit = true;
    });
    ::raise(SIGTERM);
    QTRY_VERIFY(quit);
  }
  s.window.reset();  // what follows the event loop
  TBlockSerial other;
  QVERIFY2(other.Connect(port).ok(), "the port is still held");
  other.Close();

  // Only the changed slot is kept, as a JSON backup.
  auto bytes = backup::ReadBackupFile(recovery.toStdString());
  QVERIFY(bytes);
  auto doc = backup::DecodeJson(*bytes);
  QVERIFY(doc);
  QCOMPARE(doc->entries.size(), 1u);
  QCOMPARE(doc->entries[0].position, 4);
  QCOMPARE(doc->entries[0].image.description, *edited.description);
  QCOMPARE(doc->entries[0].image.message, *edited.message);
  const std::string kept = *bytes;

  // The next start asks; Ano takes the edits back, undoably, and the file goes.
  struct Answer {
    Qt::Key key;
    bool taken;
  };
  for (const Answer answer : {Answer{Qt::Key_Return, true}, Answer{Qt::Key_Escape, false}}) {
    QVERIFY(backup::WriteBackupFile(recovery.toStdString(), kept).ok());
    LibraryWindow next(QString::fromStdString(port), LinkOptions{{}, &s.pacer});
    next.SetRecoveryFile(recovery);
    next.show();
    BoxAnswerer boxes;
    boxes.Expect({}, answer.key);
    next.OfferRecovery();
    QCOMPARE(boxes.seen.size(), 1u);
    QCOMPARE(boxes.seen[0].text, Tr(text::kRecoveryQuestion));
    QVERIFY(!QFileInfo::exists(recovery));
    QCOMPARE(Changed(next.model().row(4)), answer.taken);
    if (answer.taken) {
      QVERIFY(Shown(next.model().row(4)) == edited);
      QVERIFY(next.undoStack().canUndo());
    }
    // Without edits nothing is kept, and nothing is asked at the next start.
    next.QuitBySignal();
    if (answer.taken) {
      QVERIFY(QFileInfo::exists(recovery));
      QVERIFY(QFile::remove(recovery));
    } else {
      QVERIFY(!QFileInfo::exists(recovery));
      next.OfferRecovery();
      QCOMPARE(boxes.seen.size(), 1u);
    }
  }
}

void LibraryWindowTest::aSignalMidReadEndsAfterTheSlotAndFreesThePort() {
  WindowOnSim s;
  const std::string port = s.device->Path();
  s.window->SetRecoveryFile(s.folder.filePath("obnova.json"));
  QVERIFY(s.ConnectByKey());
  s.device->ClearRecord();
  s.pacer.HoldAt(2);  // inside the first slot
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  s.window->QuitBySignal();
  s.pacer.Release();
  s.window.reset();  // what follows the event loop: waits for the worker
  const auto lines = s.device->Lines();
  QVERIFY(!lines.empty());
  QCOMPARE(lines.back(), std::string("E"));
  // The slot begun was finished, and no other was begun.
  const auto first = ReadLines(0, 0);
  QVERIFY(lines.size() > first.size() + 1);
  QVERIFY(std::equal(first.begin(), first.end(), lines.begin()));
  QVERIFY(std::find(lines.begin(), lines.end(), Line(CommandLine::CharRead(At(1).description(0)))) == lines.end());
  TBlockSerial other;
  QVERIFY2(other.Connect(port).ok(), "the port is still held");
  QVERIFY(!QFileInfo::exists(s.folder.filePath("obnova.json")));  // nothing was edited
}

void LibraryWindowTest::connectAndReadAll() {
  WindowOnSim s;
  auto& c = s.window->controls();
  QCOMPARE(c.stateLabel->text(), Tr(text::kDisconnected));
  QVERIFY(!c.actionReadAll->isEnabled());
  QVERIFY(s.ConnectByKey());
  QCOMPARE(c.stateLabel->text(), Tr(text::kConnected));
  QCOMPARE(c.greetingLabel->text().toStdString(), Cp1250ToUtf8ForDisplay(sim::DeviceModel::Greeting()));
  QVERIFY(!c.portEdit->isEnabled());

  s.device->ClearRecord();
  s.pacer.HoldAt(2);  // in the first slot
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  // The window is live meanwhile and shows where the read is and what is left:
  // before any slot is done, the pacing of all 64 (the countdown may have
  // taken a second off it).
  QVERIFY(s.window->transferring());
  QVERIFY(!s.window->model().editable());
  const auto planned = (kSlotCount * ReadPacing().count() + 999) / 1000;
  QVERIFY(planned > 1 && planned < 60);
  QTRY_VERIFY2(QRegularExpression(QString("^slot 0 – hotovo 0 z 64 – zbývá (%1|%2) s$").arg(planned).arg(planned - 1))
                   .match(c.progressBar->format())
                   .hasMatch(),
               qPrintable(c.progressBar->format()));
  // Later on, what is left follows how fast the done slots went, which a
  // pacer that does not sleep makes anything: only its form is certain.
  s.pacer.HoldAgainAfter(kWaitsPerRead * 3);  // in the fourth slot
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  QTRY_VERIFY2(QRegularExpression("^slot 3 – hotovo 3 z 64 – zbývá (\\d+ s|\\d+ min \\d+ s)$")
                   .match(c.progressBar->format())
                   .hasMatch(),
               qPrintable(c.progressBar->format()));
  QCOMPARE(c.progressBar->value(), 3);
  QCOMPARE(c.progressBar->maximum(), kSlotCount);
  s.pacer.Release();
  QVERIFY(s.AwaitIdle());

  std::vector<std::string> expected;
  for (int p = 0; p < kSlotCount; ++p) {
    QCOMPARE(State(*s.window, p), Tr(text::kStateRead));
    const SlotRow& r = s.window->model().row(p);
    QVERIFY(r.device);
    QCOMPARE(r.device->description, DescriptionOnDevice(*s.device, p));
    expected = expected + ReadLines(p, r.device->message.size());
  }
  QCOMPARE(s.device->Lines(), expected);
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDescription), QString("Žluťoučký kůň"));
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kData), QString("F0 41 10 42 12 40 00 7F 00 41 F7"));
  // No slot is in progress any more: the bar is empty, the status line says what was done.
  QVERIFY(BarIsIdle(*s.window));
  QCOMPARE(s.window->statusMessage(), Tr(text::kReadDone, 64));
}

void LibraryWindowTest::typingIsHeldToTheWriteRules() {
  WindowOnSim s;
  auto* table = s.window->controls().table;
  const auto editor_of = [&](int row, int column) {
    table->setFocus();
    table->SetCurrentSlot(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
  };

  // Typed key by key, or pasted whole (refused whole).
  struct Case {
    int column;
    QString typed, kept;
    QString reason;
    bool pasted = false;
  };
  const QString too_long = "Popis má víc než 16 znaků.";
  const Case cases[] = {
      {SlotTableModel::kDescription, "Příliš žluťoučký kůň", "Příliš žluťoučký", too_long},
      {SlotTableModel::kDescription, "a€b漢c", "a€bc", "Popis obsahuje znak, který sada Windows-1250 nemá."},
      {SlotTableModel::kDescription, QString("x") + QChar(0x7) + "y", "", "Popis nesmí obsahovat řídicí znaky.", true},
      {SlotTableModel::kDescription, QString(17, 'y'), "", too_long, true},
      {SlotTableModel::kData, "f0 4g3 F7", "f0 43 F7", "Zpráva musí být šestnáctkové bajty (např. F0 7E 7F 09 01 F7)."},
      {SlotTableModel::kData, "F0" + QString(" 01").repeated(15) + " F7", "", "Zpráva má víc než 16 bajtů, slot jich pojme nejvýše 16.", true},
  };
  for (const Case& k : cases) {
    QLineEdit* e = editor_of(5, k.column);
    QVERIFY(e);
    if (k.pasted)
      e->insert(k.typed);
    else
      TypeText(e, k.typed);
    QCOMPARE(e->text(), k.kept);
    QCOMPARE(s.window->statusMessage(), k.reason);
    QTest::keyClick(e, Qt::Key_Escape);
  }
  QCOMPARE(s.window->undoStack().count(), 0);

  // An unpaired digit cannot be taken: Enter keeps the editor open and says why.
  QLineEdit* e = editor_of(5, SlotTableModel::kData);
  TypeText(e, "F0 4");
  QTest::keyClick(e, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), e);
  QCOMPARE(s.window->statusMessage(), Tr(text::kDataOddDigits));
  TypeText(e, "3 f7");
  QTest::keyClick(e, Qt::Key_Return);
  QTRY_VERIFY(!table->editing());
  QCOMPARE(Cell(*s.window, 5, SlotTableModel::kData), QString("F0 43 F7"));
  QCOMPARE(State(*s.window, 5), Tr(text::kStateChanged));

  // Nothing that breaks a rule gets in by any other way either.
  auto& model = s.window->model();
  QVERIFY(!model.setData(model.index(6, SlotTableModel::kData), "F0 4", Qt::EditRole));
  QVERIFY(!model.setData(model.index(6, SlotTableModel::kDescription), QString(17, 'x'), Qt::EditRole));
  QCOMPARE(State(*s.window, 6), Tr(text::kStateNotRead));
  QCOMPARE(s.window->undoStack().count(), 1);
}

void LibraryWindowTest::editUndoRedoCopyPasteClearMove() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  auto& model = s.window->model();
  const auto desc = [&](int row) { return Cell(*s.window, row, SlotTableModel::kDescription); };
  const auto data = [&](int row) { return Cell(*s.window, row, SlotTableModel::kData); };

  TypeInto(s, 1, SlotTableModel::kDescription, "Nová hlasitost");
  QCOMPARE(desc(1), QString("Nová hlasitost"));
  QCOMPARE(State(*s.window, 1), Tr(text::kStateChanged));
  const QModelIndex changed = model.index(1, SlotTableModel::kDescription);
  QVERIFY(model.data(changed, SlotTableModel::kChangedRole).toBool());
  QVERIFY(model.data(changed, Qt::BackgroundRole).isValid());
  QVERIFY(!model.data(model.index(1, SlotTableModel::kData), Qt::BackgroundRole).isValid());

  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(desc(1), QString("Hlasitost max"));
  QCOMPARE(State(*s.window, 1), Tr(text::kStateRead));
  s.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(desc(1), QString("Nová hlasitost"));

  // Copy slot 2, paste it over 7 and 8 (two copied, from the selected row on).
  auto* table = s.window->controls().table;
  table->setFocus();
  table->SelectRowRange(2, 2);
  s.Key(Qt::Key_C, Qt::ControlModifier);
  SelectRow(s, 7);
  s.Key(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(desc(7), desc(2));
  QCOMPARE(data(7), data(2));
  QCOMPARE(desc(8), desc(3));
  QCOMPARE(State(*s.window, 7), Tr(text::kStateChanged));

  // Clear slot 0; move slot 9 to 4 (4-8 shift down one).
  SelectRow(s, 0);
  s.Key(Qt::Key_Delete);
  QCOMPARE(desc(0), QString());
  QCOMPARE(data(0), QString("F0 F7"));
  const QString nine = desc(9), four = desc(4), seven = desc(7);
  emit table->MoveRequested({9}, 4);
  QCOMPARE(desc(4), nine);
  QCOMPARE(desc(5), four);
  QCOMPARE(desc(8), seven);
  QCOMPARE(table->SelectedRows(), std::vector<int>{4});
  // The same from the keyboard: Alt+Down moves it on to 5, and stays with it.
  s.Key(Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(desc(5), nine);
  QCOMPARE(desc(4), four);
  QCOMPARE(table->SelectedRows(), std::vector<int>{5});

  // Each of the five edits is one undo step; undone all, the table is as read.
  QCOMPARE(s.window->undoStack().count(), 5);
  for (int i = 0; i < 5; ++i) s.Key(Qt::Key_Z, Qt::ControlModifier);
  for (int p = 0; p < kSlotCount; ++p) QVERIFY2(!Changed(model.row(p)), qPrintable(QString::number(p)));
  QVERIFY(!s.window->controls().actionUndo->isEnabled());
  for (int i = 0; i < 5; ++i) s.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(desc(5), nine);
  QCOMPARE(data(0), QString("F0 F7"));
}

void LibraryWindowTest::writeSendsOnlyTheDifferingCells() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  TypeInto(s, 5, SlotTableModel::kDescription, "A");
  TypeInto(s, 9, SlotTableModel::kData, "F07E7F0902F7");
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());

  const SlotAddress five = At(5), nine = At(9);
  const auto expected = ReadLines(5, 2) +
                        std::vector<std::string>{Line(CommandLine::BankSelect(five.bank)),
                                                 Line(CommandLine::CharWrite(five.description(0), 'A'))} +
                        ReadLines(5, 2) + ReadLines(9, 6) +
                        std::vector<std::string>{Line(CommandLine::BankSelect(nine.bank)),
                                                 Line(CommandLine::ByteWrite(nine.message(4), 2))} +
                        ReadLines(9, 6);
  QCOMPARE(s.device->Lines(), expected);
  QCOMPARE(DescriptionOnDevice(*s.device, 5), Field("A"));
  QCOMPARE(MessageByteOnDevice(*s.device, 9, 4), 2);
  QCOMPARE(State(*s.window, 5), Tr(text::kStateWritten));
  QCOMPARE(State(*s.window, 9), Tr(text::kStateWritten));
  QCOMPARE(State(*s.window, 6), Tr(text::kStateRead));
  QCOMPARE(s.window->statusMessage(), Tr(text::kWriteDone, 2, 2));
  QVERIFY(BarIsIdle(*s.window));

  // Undo after the write: the table differs from the device again.
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(State(*s.window, 9), Tr(text::kStateChanged));
  QCOMPARE(Cell(*s.window, 9, SlotTableModel::kData), QString("F0 7E 7F 09 01 F7"));
}

void LibraryWindowTest::writeReadsANeverReadSlotFirst() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  // Only the data is given: the description stays what the device holds.
  TypeInto(s, 3, SlotTableModel::kData, "F0 01 F7");
  QCOMPARE(Cell(*s.window, 3, SlotTableModel::kDescription), QString());
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());

  // One read to learn the rest of the slot, the differing cells, the read back.
  const SlotAddress a = At(3);
  const auto expected = ReadLines(3, 9) +
                        std::vector<std::string>{Line(CommandLine::BankSelect(a.bank)),
                                                 Line(CommandLine::ByteWrite(a.message(1), 0x01)),
                                                 Line(CommandLine::ByteWrite(a.message(2), 0xF7))} +
                        ReadLines(3, 3);
  QCOMPARE(s.device->Lines(), expected);
  QCOMPARE(DescriptionOnDevice(*s.device, 3), Field("Přepnout na XG"));
  QCOMPARE(Cell(*s.window, 3, SlotTableModel::kDescription), QString("Přepnout na XG"));
  QCOMPARE(State(*s.window, 3), Tr(text::kStateWritten));
}

void LibraryWindowTest::stopMidReadEndsAfterTheSlot() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.device->ClearRecord();
  s.pacer.HoldAt(kWaitsPerRead * 3 + 5);
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  s.Key(Qt::Key_Escape);
  QCOMPARE(s.window->controls().stateLabel->text(), Tr(wording::msg::kStopping));
  QVERIFY(!s.window->controls().stopButton->isEnabled());
  s.pacer.Release();
  QVERIFY(s.AwaitIdle());

  // Four whole slots, the end command, and a new session.
  std::vector<std::string> expected;
  for (int p = 0; p < 4; ++p) expected = expected + ReadLines(p, s.window->model().row(p).device->message.size());
  expected = expected + std::vector<std::string>{Line(CommandLine::End()), Line(CommandLine::Probe())};
  QCOMPARE(s.device->Lines(), expected);
  for (int p = 0; p < kSlotCount; ++p)
    QCOMPARE(State(*s.window, p), Tr(p < 4 ? text::kStateRead : text::kStateNotRead));
  QVERIFY(s.window->connected());
  QVERIFY(s.window->statusMessage().startsWith(Tr(text::kStoppedAfter, 4, 64)));
  QVERIFY(BarIsIdle(*s.window));

  // Going on from there: Shift+F5 reads only the selected slots.
  s.device->ClearRecord();
  s.window->controls().table->SelectRowRange(10, 2);
  s.Key(Qt::Key_F5, Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(s.device->Lines(), ReadLines(10, 2) + ReadLines(11, 2));
  QCOMPARE(State(*s.window, 11), Tr(text::kStateRead));
  QCOMPARE(State(*s.window, 12), Tr(text::kStateNotRead));
}

void LibraryWindowTest::stopMidWriteEndsAfterTheSlot() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  for (int p : {10, 11, 12}) TypeInto(s, p, SlotTableModel::kDescription, "ABCDEFGH");
  // A slot's write: its read (17 waits), bank-select and 8 cells (9), read back (17).
  const int per_slot = kWaitsPerRead + 9 + kWaitsPerRead;
  s.pacer.HoldAt(per_slot + kWaitsPerRead + 3);  // slot 11, among its cells
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  QTRY_COMPARE(State(*s.window, 11), Tr(text::kStateWriting));
  QCOMPARE(State(*s.window, 10), Tr(text::kStateWritten));
  s.Key(Qt::Key_Escape);
  s.pacer.Release();
  QVERIFY(s.AwaitIdle());

  QCOMPARE(DescriptionOnDevice(*s.device, 10), Field("ABCDEFGH"));
  QCOMPARE(DescriptionOnDevice(*s.device, 11), Field("ABCDEFGH"));
  QCOMPARE(DescriptionOnDevice(*s.device, 12), Field(""));
  QCOMPARE(State(*s.window, 11), Tr(text::kStateWritten));
  QCOMPARE(State(*s.window, 12), Tr(text::kStateChanged));
  const auto lines = s.device->Lines();
  // Slot 11 was read back whole before the end command.
  const auto end = std::find(lines.begin(), lines.end(), Line(CommandLine::End()));
  QVERIFY(end != lines.end());
  const auto back = ReadLines(11, 2);
  QVERIFY(std::equal(back.begin(), back.end(), end - static_cast<std::ptrdiff_t>(back.size())));
  QVERIFY(s.window->connected());
}

void LibraryWindowTest::hangUpMidWriteThenReconnect() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  for (int p : {20, 21, 22}) TypeInto(s, p, SlotTableModel::kDescription, "Nahoru");
  // A slot's write: its read, bank-select and 6 cells, its read back.
  const auto read = [&](int p) { return ReadLines(p, s.window->model().row(p).device->message.size()).size(); };
  sim::Faults hangup;
  hangup.hangup_after = static_cast<int>(read(20) + 7 + read(20) + read(21) + 3);  // slot 21, second cell
  s.device->SetFaults(hangup);
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());

  QVERIFY(!s.window->connected());
  QCOMPARE(s.window->controls().stateLabel->text(), Tr(text::kDisconnected));
  QCOMPARE(s.window->statusMessage(), Tr(wording::msg::kPortLost) + ' ' + Tr(text::kLostAfter));
  QCOMPARE(State(*s.window, 20), Tr(text::kStateWritten));
  QCOMPARE(State(*s.window, 21), Tr(text::kStateFailed));
  QVERIFY(!s.window->model().data(s.window->model().index(21, SlotTableModel::kState), Qt::ToolTipRole)
               .toString()
               .isEmpty());
  QCOMPARE(State(*s.window, 22), Tr(text::kStateChanged));
  QVERIFY(!s.window->model().row(21).device);  // half written: not known any more

  // Plugged back in, the same port name reaches it, and the rest gets written.
  s.device->SetFaults({});
  const auto replugged = s.device->Replug();
  QVERIFY2(replugged.ok(), replugged.what.c_str());
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  for (int p : {20, 21, 22}) {
    QCOMPARE(DescriptionOnDevice(*s.device, p), Field("Nahoru"));
    QCOMPARE(State(*s.window, p), Tr(text::kStateWritten));
  }
}

void LibraryWindowTest::aDeviceGoneMidWriteLeavesTheSlotUnknown() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  TypeInto(s, 20, SlotTableModel::kDescription, "Nahoru");
  // The device stores the slot's read, bank-select and 3 of its 6 cells, then
  // neither stores nor answers: the write goes out whole, unanswered as writes are.
  const auto read = ReadLines(20, s.window->model().row(20).device->message.size()).size();
  sim::Faults gone;
  gone.gone_after = static_cast<int>(read + 1 + 3);
  s.device->SetFaults(gone);
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle(20000));

  QCOMPARE(DescriptionOnDevice(*s.device, 20), Field("Nah"));
  QCOMPARE(State(*s.window, 20), Tr(text::kStateFailed));
  const QString tip = Tip(*s.window, 20);
  QVERIFY2(tip.endsWith(Tr(wording::msg::kSlotSentThenSilent, 20, "6 buněk")), qPrintable(tip));
  QVERIFY2(!tip.contains("zapsán celý"), qPrintable(tip));
  QVERIFY(!s.window->model().row(20).device);
  QCOMPARE(s.window->statusMessage(), Tr(wording::msg::kNoAnswer) + ' ' + Tr(text::kLostAfter));
}

void LibraryWindowTest::aWriteKeepsAnUndoThatTheMenuLoadsBack() {
  QTemporaryDir state;
  const StateFolder folder(state.path());
  WindowOnSim s;
  QVERIFY(!s.window->controls().actionUndoLastWrite->isEnabled());
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  const SlotImage five = *s.window->model().row(5).device, nine = *s.window->model().row(9).device;
  TypeInto(s, 5, SlotTableModel::kDescription, "A");
  TypeInto(s, 9, SlotTableModel::kData, "F07E7F0902F7");
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(DescriptionOnDevice(*s.device, 5), Field("A"));

  // Slot 6 had nothing to send: not in the file.
  const auto newest = backup::NewestUndoFile(backup::UndoFolder());
  QVERIFY(newest);
  QFile file(QString::fromStdString(*newest));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const auto undo = backup::DecodeJson(file.readAll().toStdString());
  QVERIFY(undo.ok());
  QVERIFY((undo->entries == std::vector<backup::BackupEntry>{{5, five}, {9, nine}}));

  QVERIFY(s.window->controls().actionUndoLastWrite->isEnabled());
  s.window->controls().actionUndoLastWrite->trigger();
  QCOMPARE(s.window->statusMessage(), Tr(text::kUndoLoaded, QFileInfo(file).fileName()));
  QVERIFY(Shown(s.window->model().row(5)) == CellsOf(five));
  QVERIFY(Shown(s.window->model().row(9)) == CellsOf(nine));
  QCOMPARE(State(*s.window, 5), Tr(text::kStateChanged));
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(DescriptionOnDevice(*s.device, 5), five.description);
  QCOMPARE(MessageOnDevice(*s.device, 9), nine.message);
}

// An undo file made as a write would make it, with the slot 5 it would put back.
struct UndoMade {
  bool this_port;
  bool this_device;
  int minute;  // of the recorded UTC time; the name's local time is the same
  std::string description;
};

struct UndoCase {
  const char* name;
  std::vector<UndoMade> files;
  int taken;  // the file loaded; -1: none, the table unchanged
};
const std::vector<UndoCase>& UndoCases() {
  static const std::vector<UndoCase> cases{
      {"another port's newer file", {{true, true, 1, "Vlastni"}, {false, true, 2, "Cizi port"}}, 0},
      {"only another port's file", {{false, true, 2, "Cizi port"}}, -1},
      {"another device's file", {{true, true, 1, "Vlastni"}, {true, false, 2, "Cizi pristroj"}}, -1},
      {"the port's own file", {{true, true, 1, "Starsi"}, {true, true, 2, "Vlastni"}}, 1},
  };
  return cases;
}

void LibraryWindowTest::undoLastWriteTakesThePortsOwnFile_data() {
  QTest::addColumn<int>("index");
  for (std::size_t i = 0; i < UndoCases().size(); ++i) QTest::newRow(UndoCases()[i].name) << static_cast<int>(i);
}

void LibraryWindowTest::undoLastWriteTakesThePortsOwnFile() {
  QFETCH(int, index);
  const std::vector<UndoMade>& files = UndoCases()[static_cast<std::size_t>(index)].files;
  const int taken = UndoCases()[static_cast<std::size_t>(index)].taken;
  QTemporaryDir state;
  const StateFolder folder(state.path());
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  const std::string port = s.device->Path(), other_port = "/dev/ttyUSB7";
  const std::string greeting = s.window->transfers().greeting().toStdString(), other_device = "Jiny pristroj 2";
  const std::string undo_folder = backup::UndoFolder();
  QVERIFY(QDir().mkpath(QString::fromStdString(undo_folder)));
  std::vector<QString> names;
  for (const UndoMade& f : files) {
    const auto when = std::chrono::sys_days{std::chrono::year{2026} / 12 / 29} + std::chrono::hours{20} +
                      std::chrono::minutes{f.minute};
    const std::string through = f.this_port ? port : other_port;
    const backup::WriteStamp stamp{through, backup::FormatUtc(when)};
    const auto text = backup::EncodeJson({{5, {Field(f.description), {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}}},
                                         f.this_device ? greeting : other_device, &stamp);
    QVERIFY(text.ok());
    names.push_back(QString::fromStdString(backup::UndoFileName(when, through)));
    QFile out(QString::fromStdString(undo_folder) + '/' + names.back());
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(out.write(text->data(), static_cast<qint64>(text->size())) == static_cast<qint64>(text->size()));
  }

  const SlotCells before = Shown(s.window->model().row(5));
  QVERIFY(s.window->controls().actionUndoLastWrite->isEnabled());
  s.window->controls().actionUndoLastWrite->trigger();
  if (taken >= 0) {
    QCOMPARE(s.window->statusMessage(), Tr(text::kUndoLoaded, names[static_cast<std::size_t>(taken)]));
    QCOMPARE(*Shown(s.window->model().row(5)).description, Field(files[static_cast<std::size_t>(taken)].description));
    QCOMPARE(State(*s.window, 5), Tr(text::kStateChanged));
    return;
  }
  QVERIFY(s.window->statusIsError());
  QVERIFY(Shown(s.window->model().row(5)) == before);
  QVERIFY(!s.window->undoStack().canUndo());
  if (files.back().this_port)
    QCOMPARE(s.window->statusMessage(),
             Tr(text::kUndoOtherDevice, names.back(), other_device, port, Cp1250ToUtf8ForDisplay(greeting)));
  else
    QCOMPARE(s.window->statusMessage(), Tr(text::kNoUndoFileForPort, undo_folder, port, 1));
}

void LibraryWindowTest::noWriteWithoutItsUndoFile() {
  QTemporaryDir state;
  QFile blocker(state.filePath("soubor"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const StateFolder folder(blocker.fileName());
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  const auto before = s.device->MemorySnapshot();
  TypeInto(s, 5, SlotTableModel::kDescription, "A");
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(s.device->MemorySnapshot(), before);
  QCOMPARE(State(*s.window, 5), Tr(text::kStateFailed));
  QVERIFY2(Tip(*s.window, 5).contains("Soubor pro vrácení " + blocker.fileName() + "/pelikor/zpet-"),
           qPrintable(Tip(*s.window, 5)));
  QVERIFY(s.window->model().row(5).device);  // nothing sent: the slot is still known
}

void LibraryWindowTest::noWriteWithoutAnUndoFolder_data() {
  QTest::addColumn<QByteArray>("state");  // empty: unset
  QTest::newRow("no XDG_STATE_HOME, no HOME") << QByteArray();
  // Ignored, not taken from wherever the program was started.
  QTest::newRow("a relative XDG_STATE_HOME, no HOME") << QByteArray("relativni-stav");
}

void LibraryWindowTest::noWriteWithoutAnUndoFolder() {
  QFETCH(QByteArray, state);
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  const auto before = s.device->MemorySnapshot();
  TypeInto(s, 5, SlotTableModel::kDescription, "A");
  {
    // Only while writing: the window finds its other files under HOME too.
    const pelikor::testing::ScopedEnv env{
        {"XDG_STATE_HOME", state.isEmpty() ? std::nullopt : std::optional<std::string>(state.toStdString())},
        {"HOME", std::nullopt}};
    s.Key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(s.AwaitIdle());
  }
  QCOMPARE(s.device->MemorySnapshot(), before);
  QCOMPARE(State(*s.window, 5), Tr(text::kStateFailed));
  QVERIFY2(Tip(*s.window, 5).contains(Tr(wording::msg::kNoUndoFolder)), qPrintable(Tip(*s.window, 5)));
  QVERIFY(!QFileInfo::exists(QString::fromUtf8(state.isEmpty() ? QByteArray("pelikor") : state)));
}

void LibraryWindowTest::closingAsksAndStopsFirst() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  BoxAnswerer boxes;
  // Clicks the button; the key the answerer presses after it then does nothing.
  const auto press = [](QMessageBox::StandardButton b) {
    return [b](QMessageBox* box) { box->button(b)->click(); };
  };
  const Qt::Key nothing = Qt::Key_Shift;

  // Unwritten changes: Zrušit keeps the window open.
  TypeInto(s, 0, SlotTableModel::kDescription, "x");
  boxes.Expect(
      [](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
          if (b->text() == Tr(text::kCloseCancel)) b->click();
      },
      nothing);
  QVERIFY(!s.window->close());
  QVERIFY(s.window->isVisible());
  QCOMPARE(boxes.seen.back().text, Tr(text::kCloseUnwritten));
  s.Key(Qt::Key_Z, Qt::ControlModifier);

  // During a read: agreed, the read stops after its slot and the session ends.
  s.device->ClearRecord();
  s.pacer.HoldAt(5);
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  boxes.Expect(press(QMessageBox::Yes), nothing);
  QVERIFY(!s.window->close());
  QCOMPARE(boxes.seen.back().text, Tr(text::kCloseDuringTransfer));
  s.pacer.Release();
  QVERIFY(QTest::qWaitFor([&] { return !s.window->isVisible(); }));
  s.window.reset();
  const auto lines = s.device->Lines();
  QCOMPARE(lines.size(), ReadLines(0, 6).size() + 1);
  QCOMPARE(lines.back(), Line(CommandLine::End()));
}

// Descriptions no Windows-1250 text holds: a NUL, control bytes, undefined bytes.
void LibraryWindowTest::oddDescriptionsSaveOpenAndWriteByteForByte() {
  const Message message{0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xF7};
  const std::vector<backup::BackupEntry> odd{
      {0, {std::string("Nul\0za NUL      ", 16), message}},
      {1, {"\x01\x07\x1B\x7F\x1F ovl" + std::string(7, '.'), message}},
      {2, {"\x81\x83\x88\x90\x98 nedef.    ", message}},
  };
  const auto with_odd = [&](sim::Memory m) {
    for (const auto& [position, image] : odd) {
      std::uint8_t* slot = m.at(static_cast<std::size_t>(position / 8)).data() + position % 8 * 32;
      std::copy(image.description.begin(), image.description.end(), slot);
      std::copy(image.message.begin(), image.message.end(), slot + 16);
    }
    return m;
  };
  QString file;
  QTemporaryDir keep;
  {
    WindowOnSim s;
    s.device->SetMemory(with_odd(sim::ExampleMemory()));
    QVERIFY(s.ConnectByKey());
    s.Key(Qt::Key_F5);
    QVERIFY(s.AwaitIdle());
    file = keep.filePath("odd.json");
    QVERIFY(s.window->SaveFile(file));
    const auto doc = backup::DecodeJson(backup::ReadBackupFile(file.toStdString()).value());
    QVERIFY(doc);
    for (const auto& e : odd) QVERIFY(doc->entries.at(static_cast<std::size_t>(e.position)) == e);
  }
  WindowOnSim s;
  const sim::Memory cleared{};
  s.device->SetMemory(cleared);
  QVERIFY(s.ConnectByKey());
  QVERIFY(s.window->OpenFile(file));
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle(60000));
  for (const auto& e : odd) QCOMPARE(State(*s.window, e.position), Tr(text::kStateWritten));
  const auto memory = s.device->MemorySnapshot();
  const auto want = with_odd(sim::ExampleMemory());
  for (const auto& e : odd) {
    const auto at = static_cast<std::size_t>(e.position);
    QVERIFY(std::equal(want.at(at / 8).begin() + at % 8 * 32, want.at(at / 8).begin() + at % 8 * 32 + 32,
                       memory.at(at / 8).begin() + at % 8 * 32));
  }
}

void LibraryWindowTest::jsonSaveOpenCompare() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  TypeInto(s, 4, SlotTableModel::kDescription, "Záloha ř");
  const QString file = s.folder.filePath("banka.json");
  QVERIFY(s.window->SaveFile(file));

  // The companion's format: every slot, as the table shows it, and the greeting.
  auto bytes = backup::ReadBackupFile(file.toStdString());
  QVERIFY(bytes);
  auto doc = backup::DecodeJson(*bytes);
  QVERIFY(doc);
  QCOMPARE(doc->device, Cp1250ToUtf8ForDisplay(sim::DeviceModel::Greeting()));
  QCOMPARE(doc->entries.size(), std::size_t{kSlotCount});
  QCOMPARE(doc->entries[4].image.description, Field("Záloha ř"));
  QCOMPARE(doc->entries[2].image, *s.window->model().row(2).device);

  // Opened into a table read from the device, it is one edit: slot 4.
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  const int steps = s.window->undoStack().count();
  {
    // Undone since the save, the table is no longer the file: opening asks first.
    BoxAnswerer boxes;
    boxes.Expect(
        [](QMessageBox* box) {
          for (QAbstractButton* b : box->buttons())
            if (b->text() == Tr(text::kCloseDiscard)) b->click();
        },
        Qt::Key_Shift);
    QVERIFY(s.window->OpenFile(file));
    QCOMPARE(boxes.seen.size(), std::size_t{1});
  }
  QCOMPARE(s.window->undoStack().count(), steps);  // undone step replaced by the file's
  QCOMPARE(s.window->statusMessage(), Tr(text::kOpened, "banka.json", 64, 1));
  for (int p = 0; p < kSlotCount; ++p) QCOMPARE(Changed(s.window->model().row(p)), p == 4);
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!Changed(s.window->model().row(4)));

  // Compared with a file that differs in two cells of slots 1 and 7.
  auto entries = doc->entries;
  entries[1].image.message = {0xF0, 0x01, 0xF7};
  entries[7].image.description = Field("Jiný");
  const QString other = s.folder.filePath("jina.json");
  QVERIFY(backup::WriteBackupFile(other.toStdString(), backup::EncodeJson(entries, "").value()).ok());
  QVERIFY(s.window->CompareWithFile(other));
  QCOMPARE(s.window->statusMessage(), Tr(text::kCompareDiffers, "jina.json", 3, 3));
  auto& model = s.window->model();
  const auto marked = [&](int row, int column) {
    return model.data(model.index(row, column), Qt::BackgroundRole).isValid();
  };
  QVERIFY(marked(1, SlotTableModel::kData) && !marked(1, SlotTableModel::kDescription));
  QVERIFY(marked(7, SlotTableModel::kDescription) && !marked(7, SlotTableModel::kData));
  QVERIFY(marked(4, SlotTableModel::kDescription));  // the file still has slot 4's edit
  QVERIFY(!marked(0, SlotTableModel::kData));
  s.window->controls().actionClearComparison->trigger();
  QVERIFY(!marked(1, SlotTableModel::kData));

  // A bad file changes nothing and says where it is bad.
  QFile bad(s.folder.filePath("spatna.json"));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write(R"({"slots": [{"position": 70, "description": "", "message": "F0F7"}]})");
  bad.close();
  const int before = s.window->undoStack().count();
  QVERIFY(!s.window->OpenFile(bad.fileName()));
  QCOMPARE(s.window->undoStack().count(), before);
  QVERIFY(s.window->statusMessage().contains("70"));
  QVERIFY(!s.window->OpenFile(s.folder.filePath("chybi.json")));
  QVERIFY(!s.window->OpenFile(s.folder.filePath("banka.txt")));
}

// Files the JSON library throws on, one it would read only up to a NUL, and
// a FIFO that would block the opening: each is refused in Czech, naming the
// file, and the window keeps its edits.
void LibraryWindowTest::filesItCannotTakeWholeLeaveTheEdits() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  TypeInto(s, 3, SlotTableModel::kDescription, "Moje úprava");
  QVERIFY(Changed(s.window->model().row(3)));
  const int steps = s.window->undoStack().count();

  const std::string one = R"({"slots": [{"position": 0, "description": "a", "message": ""}]})";
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"cislo.json", R"({"slots": [], "x": 1e400})", "číslo 1e400 je mimo rozsah"},
      {"uvozovky.json", R"({"slots": [{"position": 1, "description": "x", "message": 7E010901}]})",
       "číslo 7E010901 je mimo rozsah"},
      {"nula.json", one + std::string(1, '\0') + one, "není platný JSON"},
  };
  for (const auto& c : cases) {
    const QString path = s.folder.filePath(c.name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
    f.close();
    QVERIFY(!s.window->OpenFile(path));
    QVERIFY2(s.window->statusMessage().contains(c.name) && s.window->statusMessage().contains(c.said),
             qPrintable(s.window->statusMessage()));
    QVERIFY(!s.window->CompareWithFile(path));
  }
  const QString fifo = s.folder.filePath("roura.json");
  QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QVERIFY(!s.window->OpenFile(fifo));
  QVERIFY2(s.window->statusMessage().contains("roura.json není obyčejný soubor"), qPrintable(s.window->statusMessage()));
  QVERIFY(!s.window->CompareWithFile(fifo));

  QCOMPARE(s.window->undoStack().count(), steps);
  QVERIFY(Changed(s.window->model().row(3)));
  QCOMPARE(Cell(*s.window, 3, SlotTableModel::kDescription).trimmed(), QString("Moje úprava"));
}

void LibraryWindowTest::syxSaveAndOpenIntoUnreadSlots() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  // Not a whole SysEx message, as a device or a .json file may hold (no entry makes one).
  auto& model = s.window->model();
  QVERIFY(model.Push("", SetFields(model.rows(), 6, SlotCells{std::nullopt, Message{0xF0, 0x01}})));
  const QString file = s.folder.filePath("banka.syx");
  BoxAnswerer boxes;
  boxes.Expect({}, Qt::Key_Y);  // Ano: saved without it
  QVERIFY(s.window->SaveFile(file));
  QCOMPARE(boxes.seen.size(), std::size_t{1});
  QCOMPARE(boxes.seen.back().text, Tr(text::kSaveLeavesOut, "banka.syx", "6"));
  QVERIFY(s.window->statusMessage().contains(Tr(text::kSavedWithoutIncomplete, "6")));
  auto bytes = backup::ReadBackupFile(file.toStdString());
  QVERIFY(bytes);
  std::string expected;
  for (int p = 0; p < kSlotCount; ++p)
    if (p != 6)
      for (const auto b : s.window->model().row(p).device->message) expected += static_cast<char>(b);
  QCOMPARE(*bytes, expected);

  // A friend's bank as .syx, opened into a window that never read the device:
  // messages only, so the descriptions on the device stay as they are.
  WindowOnSim fresh;
  QVERIFY(fresh.ConnectByKey());
  const std::string friends = "\xF0\x43\x10\x4C\xF7\xF0\x7E\x7F\x09\x01\xF7";
  const QString theirs = fresh.folder.filePath("kamarad.syx");
  QVERIFY(backup::WriteBackupFile(theirs.toStdString(), friends).ok());
  QVERIFY(fresh.window->OpenFile(theirs));
  QCOMPARE(Cell(*fresh.window, 0, SlotTableModel::kData), QString("F0 43 10 4C F7"));
  QCOMPARE(Cell(*fresh.window, 1, SlotTableModel::kDescription), QString());
  QCOMPARE(State(*fresh.window, 1), Tr(text::kStateChanged));
  QCOMPARE(State(*fresh.window, 2), Tr(text::kStateNotRead));
  fresh.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(fresh.AwaitIdle());
  QCOMPARE(DescriptionOnDevice(*fresh.device, 0), Field("GM zapnout"));
  QCOMPARE(MessageByteOnDevice(*fresh.device, 0, 1), 0x43);
  QCOMPARE(DescriptionOnDevice(*fresh.device, 1), Field("Hlasitost max"));
  QCOMPARE(MessageByteOnDevice(*fresh.device, 1, 1), 0x7E);
  QCOMPARE(State(*fresh.window, 0), Tr(text::kStateWritten));
  QCOMPARE(Cell(*fresh.window, 1, SlotTableModel::kDescription), QString("Hlasitost max"));
}

void LibraryWindowTest::mainFlowsInEveryReplyStyle() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());

  // A message captured from MIDI into a slot never read: the edit the
  // capture makes (its MIDI side is library_midi_test's), then written. The
  // slot's description is learnt from the device and kept.
  const Bytes captured{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  const std::string description = DescriptionOnDevice(*s.device, 3);
  QVERIFY(s.window->model().Push(Tr(text::kMidiCaptureEdit, 3),
                                 SetFields(s.window->model().rows(), 3, SlotCells{std::nullopt, captured})));
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QVERIFY2(s.window->statusMessage().startsWith(Tr(text::kWriteDone, 1).section(',', 0, 0)),
           qPrintable(s.window->statusMessage()));
  QCOMPARE(MessageOnDevice(*s.device, 3), captured);
  QCOMPARE(DescriptionOnDevice(*s.device, 3), description);
  QCOMPARE(State(*s.window, 3), Tr(text::kStateWritten));
  QCOMPARE(s.window->model().row(3).device->description, description);

  // Read all: every slot as the device holds it.
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(s.window->statusMessage(), Tr(text::kReadDone, kSlotCount));
  for (int p = 0; p < kSlotCount; ++p) {
    QCOMPARE(State(*s.window, p), Tr(text::kStateRead));
    QCOMPARE(s.window->model().row(p).device, (SlotImage{DescriptionOnDevice(*s.device, p), MessageOnDevice(*s.device, p)}));
  }

  // Typed edits, written: the device holds them after, and so does the table.
  TypeInto(s, 5, SlotTableModel::kDescription, "Smyčka ř");
  TypeInto(s, 9, SlotTableModel::kData, "F0 43 10 4C 00 00 7E 00 F7");
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QVERIFY2(s.window->statusMessage().startsWith(Tr(text::kWriteDone, 2).section(',', 0, 0)),
           qPrintable(s.window->statusMessage()));
  QCOMPARE(DescriptionOnDevice(*s.device, 5), Field("Smyčka ř"));
  QCOMPARE(MessageOnDevice(*s.device, 9), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}));
  for (int p : {5, 9}) {
    QCOMPARE(State(*s.window, p), Tr(text::kStateWritten));
    QCOMPARE(s.window->model().row(p).device, (SlotImage{DescriptionOnDevice(*s.device, p), MessageOnDevice(*s.device, p)}));
  }
}

void LibraryWindowTest::aStrayByteBeforeEveryReplyFailsTheSlots() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());
  sim::Faults stray = InStyle(style);
  stray.garbage = "X";
  s.device->SetFaults(stray);
  const auto memory = s.device->MemorySnapshot();

  // Shifted, most replies still read as the protocol allows, and the byte
  // check of the first character tells; where the shift makes the value no
  // number of 0-255, the reply says so itself.
  const QString shifted = Tr(wording::msg::kRepliesDisagree).section("; ", -1);
  const QString unreadable = Tr(wording::msg::kUnreadableReply).section("\" ", -1);
  const auto says_why = [&](int p) { return Tip(*s.window, p).contains(shifted) || Tip(*s.window, p).contains(unreadable); };
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  for (int p = 0; p < kSlotCount; ++p) {
    QCOMPARE(State(*s.window, p), Tr(text::kStateFailed));
    QVERIFY2(says_why(p), qPrintable(Tip(*s.window, p)));
    QVERIFY(!s.window->model().row(p).device);
  }
  QCOMPARE(s.window->statusMessage(), Tr(text::kReadDoneWithErrors, 0, kSlotCount));
  QVERIFY(s.window->connected());

  // A write reads the slot first, so nothing is sent on the strength of a shifted reply.
  TypeInto(s, 5, SlotTableModel::kDescription, "Nic");
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(State(*s.window, 5), Tr(text::kStateFailed));
  QVERIFY2(says_why(5), qPrintable(Tip(*s.window, 5)));
  QCOMPARE(s.device->MemorySnapshot(), memory);
  QCOMPARE(s.window->statusMessage(), Tr(text::kWriteDoneWithErrors, 0, 1));
}

void LibraryWindowTest::readWithFailedSlotsSaysHowMany() {
  sim::Faults fault;
  // The second message byte of the last slot of each bank (the address is
  // the bank's own) out of range: unreadable; the other slots are fine.
  fault.replies[Line(CommandLine::ByteRead(At(7).message(1)))] = "B= 300";
  WindowOnSim s(fault);
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  const int banks = kSlotCount / kSlotsPerBank;
  QCOMPARE(s.window->statusMessage(), Tr(text::kReadDoneWithErrors, kSlotCount - banks, banks));
  for (int p = 0; p < kSlotCount; ++p) {
    const bool last = p % kSlotsPerBank == kSlotsPerBank - 1;
    QCOMPARE(State(*s.window, p), Tr(last ? text::kStateFailed : text::kStateRead));
    if (last) QVERIFY2(Tip(*s.window, p).contains("B= 300"), qPrintable(Tip(*s.window, p)));
  }
  QVERIFY(BarIsIdle(*s.window));
}

void LibraryWindowTest::losingTheDeviceMidReadSaysHow_data() {
  QTest::addColumn<bool>("hangs_up");
  QTest::addColumn<QString>("reason");
  QTest::newRow("silent") << false << Tr(wording::msg::kNoAnswer);
  QTest::newRow("hung up") << true << Tr(wording::msg::kPortLost);
}

void LibraryWindowTest::losingTheDeviceMidReadSaysHow() {
  QFETCH(bool, hangs_up);
  QFETCH(QString, reason);
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  // Three slots and a few commands of the fourth.
  std::size_t commands = 5;
  for (int p = 0; p < 3; ++p) commands += ReadLines(p, MessageOnDevice(*s.device, p).size()).size();
  sim::Faults lost;
  (hangs_up ? lost.hangup_after : lost.silent_after) = static_cast<int>(commands);
  s.device->SetFaults(lost);
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle(20000));

  QCOMPARE(s.window->statusMessage(), reason + ' ' + Tr(text::kLostAfter));
  QVERIFY(!s.window->connected());
  QCOMPARE(s.window->controls().stateLabel->text(), Tr(text::kDisconnected));
  for (int p = 0; p < kSlotCount; ++p)
    QCOMPARE(State(*s.window, p), Tr(p < 3 ? text::kStateRead : p == 3 ? text::kStateFailed : text::kStateNotRead));
  QVERIFY(!Tip(*s.window, 3).isEmpty());
  QVERIFY(s.window->model().row(2).device);
  QVERIFY(!s.window->model().row(3).device);
  QVERIFY(BarIsIdle(*s.window));
  if (!hangs_up) {
    // Disconnected, the window holds the port no more than after Ctrl+Shift+P.
    TBlockSerial other;
    QVERIFY2(other.Connect(s.device->Path()).ok(), "the port is still held");
  }
}

void LibraryWindowTest::marksReadOnTheirPalette_data() {
  QTest::addColumn<QPalette>("palette");
  const auto palette = [](QColor window, QColor base, QColor text) {
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(group, QPalette::Window, window);
      p.setColor(group, QPalette::Base, base);
      p.setColor(group, QPalette::AlternateBase, base.lighter(110));
      p.setColor(group, QPalette::WindowText, text);
      p.setColor(group, QPalette::Text, text);
    }
    return p;
  };
  QTest::newRow("light") << palette(QColor(239, 239, 239), Qt::white, Qt::black);
  QTest::newRow("dark") << palette(QColor(53, 53, 53), QColor(42, 42, 42), QColor(238, 238, 236));
}

void LibraryWindowTest::marksReadOnTheirPalette() {
  QFETCH(QPalette, palette);
  // As a desktop in that mode gives it.
  const QPalette before = QApplication::palette();
  QApplication::setPalette(palette);
  const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
  WindowOnSim s;
  auto& model = s.window->model();
  // A changed cell, one that differs from a file, a failed and a written slot, an error shown.
  QVERIFY(model.Push("", SetFields(model.rows(), 1, SlotCells{"Změna", std::nullopt})));
  model.SetComparison({{2, {std::nullopt, Message{0xF0, 0x01, 0xF7}}}});
  model.PutFailed(3, "x", true);
  model.PutWritten(4, SlotImage{Field("A"), {0xF0, 0xF7}});
  QVERIFY(!model.setData(model.index(5, SlotTableModel::kData), "F0 4", Qt::EditRole));
  QCOMPARE(s.window->statusMessage(), Tr(text::kDataOddDigits));

  const auto background = [&](int row, int column) {
    return model.data(model.index(row, column), Qt::BackgroundRole).value<QBrush>().color();
  };
  // A cell without a colour of its own is drawn in the palette's text colour.
  const auto foreground = [&](int row, int column = SlotTableModel::kState) {
    const QVariant v = model.data(model.index(row, column), Qt::ForegroundRole);
    return v.isValid() ? v.value<QBrush>().color() : palette.color(QPalette::Text);
  };
  QLabel* message = s.window->controls().messageLabel;
  message->ensurePolished();
  struct Mark {
    const char* what;
    QColor text, ground;
  };
  const Mark marks[] = {
      {"changed cell", foreground(1, SlotTableModel::kDescription), background(1, SlotTableModel::kDescription)},
      {"cell unlike the file", foreground(2, SlotTableModel::kData), background(2, SlotTableModel::kData)},
      {"failed state", foreground(3), palette.color(QPalette::Base)},
      {"failed state, other row", foreground(3), palette.color(QPalette::AlternateBase)},
      {"written state", foreground(4), palette.color(QPalette::Base)},
      {"error message", message->palette().color(message->foregroundRole()), palette.color(QPalette::Window)},
  };
  for (const Mark& m : marks)
    QVERIFY2(Contrast(m.text, m.ground) >= 4.5, qPrintable(QString("%1: %2 on %3, contrast %4")
                                                              .arg(m.what, m.text.name(), m.ground.name())
                                                              .arg(Contrast(m.text, m.ground))));
}

// They come after the first paint (their icon loads the icon theme): the
// slot filter and, where the build has it, the Sbírka search both get one.
void LibraryWindowTest::theFiltersGetTheirClearButtonsOnceShown() {
  WindowOnSim s;
  QLineEdit* filter = s.window->controls().filterEdit;
  auto* search = s.window->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
  QVERIFY(QTest::qWaitFor(
      [&] { return filter->isClearButtonEnabled() && (!search || search->isClearButtonEnabled()); }, 5000));
}

QTEST_MAIN(LibraryWindowTest)
#include "library_window_test.moc"

// The slot library as a document window, against the in-process simulator:
// data entries held to the device's message rules as they are typed,
// unfinished entries kept, Ctrl+S that never cuts a file short, a status
// line and progress bar without stale text, the title, the close question,
// recent and dropped files, the filter box, the about box and the command
// line.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStyleFactory>
#include <QUrl>
#include <QtTest>

#include <cmath>

#include "backup/backup_file.h"
#include "backup/json_backup.h"
#include "backup/slot_file_load.h"
#include "backup/syx_backup.h"
#include "box_answerer.h"
#include "core/cp1250.h"
#include "core/version.h"
#include "knihovna/display_text.h"
#include "knihovna/library_arguments.h"
#include "knihovna/library_texts.h"
#include "document/slot_edits.h"
#include "knihovna/slot_table_view.h"
#include "knihovna/slot_text.h"
#include "knihovna_fixture.h"
#include "ui_library_window.h"
#include "wording/messages.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

QString Data(LibraryWindow& w, int row) { return Cell(w, row, SlotTableModel::kData); }
QString State(LibraryWindow& w, int row) { return Cell(w, row, SlotTableModel::kState); }

// Opens the slot's cell editor with F2 and empties it.
QLineEdit* OpenEditor(WindowOnSim& s, int row, int column) {
  auto* table = s.window->controls().table;
  table->setFocus();
  // Takes a slot position, not a row of the view: the filter test opens slot 1 while it is the
  // sole row shown.
  table->SetCurrentSlot(row, column);
  QTest::keyClick(table, Qt::Key_F2);
  // The editor is found as the widget that took the focus. If F2 opened none the cast gives null,
  // so callers check the result before typing.
  auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // The comma keeps both calls under the one if. Deleting the selection leaves an empty field, so
  // TypeText starts from nothing.
  if (e) e->selectAll(), e->del();
  return e;
}

// The table gets the focus as well as the selection, so that the keys a test sends next are meant
// for these rows.
void SelectRow(WindowOnSim& s, int row) {
  s.window->controls().table->setFocus();
  s.window->controls().table->SelectRowRange(row, 1);
}

// Clicks the middle of a slot's row, as the mouse would.
void ClickRow(WindowOnSim& s, int row) {
  auto* table = s.window->controls().table;
  // visualRect answers in viewport coordinates, which is why the click below goes to the viewport
  // and not to the table itself.
  const QRect r = table->visualRect(table->ViewIndex(row, SlotTableModel::kDescription));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
}

// Reads the message out of the simulator's memory, past the window and its model, so a test sees
// what was really stored and not what the table claims.
Bytes MessageOnDevice(const sim::SimulatedDevice& d, int position) {
  const auto m = d.MemorySnapshot();
  const auto& bank = m[static_cast<std::size_t>(position / kSlotsPerBank)];
  // % and * bind from left to right: the slot's number within its bank is found first, then
  // multiplied by the slot size.
  const auto at = static_cast<std::size_t>(position % kSlotsPerBank * kSlotSize + kMessageOffset);
  Bytes out;
  for (int j = 0; j < kMessageLength; ++j) {
    out.push_back(bank[at + static_cast<std::size_t>(j)]);
    // The closing F7 is kept in the result, so an empty message comes back as F0 F7. Byte 0 is
    // never taken as the end, and a message without F7 yields the full kMessageLength bytes.
    if (j >= 1 && out.back() == 0xF7) break;
  }
  return out;
}

// Both are checked because either can be left behind alone: a text without a chunk, or a chunk
// without a text.
bool BarIsIdle(LibraryWindow& w) {
  const QProgressBar* bar = w.controls().progressBar;
  return bar->format().isEmpty() && bar->value() == bar->minimum();
}

// The bar as drawn holds one colour inside its frame: no chunk, no text.
// PELIKOR_SCREENSHOTS=FOLDER keeps the picture as name.png.
bool BarLooksEmpty(LibraryWindow& w, const QString& name) {
  QProgressBar* bar = w.controls().progressBar;
  const QImage shot = bar->grab().toImage();
  // The picture is an extra for people to look at, so a failed save does not fail the check.
  if (const QString folder = qEnvironmentVariable("PELIKOR_SCREENSHOTS"); !folder.isEmpty())
    (void)shot.save(folder + "/" + name + ".png");
  // Four pixels off each side keep the bar's frame out of the comparison.
  const QRect inside = shot.rect().adjusted(4, 4, -4, -4);
  // The centre serves as reference; a letter or the edge of a chunk inside the frame makes some
  // other pixel differ from it. The tests ask BarIsIdle first, which looks at the value itself.
  const QRgb ground = shot.pixel(inside.center());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (shot.pixel(x, y) != ground) return false;
  return true;
}

// Clicks the box's button captioned caption (its & included).
BoxAnswerer::Look Click(std::string_view caption) {
  // The closure keeps the view and not a copy of the characters, so caption has to outlive the
  // box; the tests pass text constants.
  return [caption](QMessageBox* box) {
    for (QAbstractButton* b : box->buttons())
      if (b->text() == Tr(caption)) {
        b->click();
        return;
      }
    // Without a match nothing is clicked here, and the warning tells which caption was looked for.
    qWarning("no button %s", std::string(caption).c_str());
  };
}
// Sorted, because a message box orders its buttons by the platform's habit; the expected list is
// sorted the same way.
QStringList Captions(QMessageBox* box) {
  QStringList t;
  for (QAbstractButton* b : box->buttons()) t << b->text();
  t.sort();
  return t;
}

// Rejects the next file dialog as soon as it is up; true once it has.
struct FileDialogDismisser {
  // A modal dialog runs its own event loop and holds up the code that opened it, so the answer has
  // to come from a timer that fires inside that loop. Make the object before sending the key that
  // opens the dialog.
  FileDialogDismisser() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      // A QMessageBox is a QDialog too; it is passed over, so questions stay with the BoxAnswerer
      // when both are at work.
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && !qobject_cast<QMessageBox*>(d)) {
        d->reject();
        dismissed = true;
        // One object rejects one dialog; a second dialog would stay up.
        timer.stop();
      }
    });
    timer.start(5);
  }
  QTimer timer;
  bool dismissed = false;
};

// Builds count four-byte messages told apart by their third byte: Syx(3) is F0 43 00 F7, F0 43 01
// F7, F0 43 02 F7. The % 100 keeps that byte at 99 or less, below 0x80, as a data byte must be.
std::string Syx(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += std::string("\xF0\x43", 2) + static_cast<char>(i % 100) + "\xF7";
  return bytes;
}

}  // namespace

class LibraryUxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void dataEntriesKeepTheMessageRules_data();
  void dataEntriesKeepTheMessageRules();
  void typedEntriesAreWrittenAsTyped_data() { AddStyleRows(); }
  void typedEntriesAreWrittenAsTyped();
  void anUnfinishedEntryKeepsItsEditor_data() { AddStyleRows(); }
  void anUnfinishedEntryKeepsItsEditor();
  void ctrlSNeverCutsAFileShort();
  void syxOpensFromTheSelectedSlot();
  void aFileKeepsWhatItHolds_data();
  void aFileKeepsWhatItHolds();
  void recoveryKeepsAHalfKnownEdit();
  void statusAndBarCarryNoStaleText();
  void aFailedVerifyTipIsTwoSentences();
  void comparisonFollowsTheEdits();
  void theStateColumnKeepsItsWidth();
  void editingDuringATransferSaysWhy();
  void plainTextFromCopyPastesBack();
  void titleNamesTheFileAndMarksChanges();
  void closeOffersSaveWriteDiscardCancel_data() { AddStyleRows(); }
  void closeOffersSaveWriteDiscardCancel();
  void recentFilesAndDroppedFilesOpen();
  void theFilterShowsMatchingSlotsAndActsOnThem();
  void aboutSaysVersionLicenceAndQt();
  void commandLine_data();
  void commandLine();
  void marksReadOnADarkScreen();

 private:
  // A temporary folder, deleted together with the test object.
  QTemporaryDir settings_;
};

void LibraryUxTest::initTestCase() {
  // These two names decide which file a plain QSettings() opens, and init() and the recent files
  // test both use one.
  QCoreApplication::setOrganizationName("pelikor");
  QCoreApplication::setApplicationName("pelikor-knihovna");
  // Never the user's own settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  // setPath works per format and affects QSettings objects made afterwards, so both calls stand
  // here, before init() makes the first one.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
}

// Runs before every data row as well as every test, so no recent file is carried over from one to
// the next.
void LibraryUxTest::init() { QSettings().clear(); }

// The rows separate three moments: what the field keeps while typing, what Enter makes of it, and
// whether the model takes the raw text with no editor involved.
void LibraryUxTest::dataEntriesKeepTheMessageRules_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("pasted");  // refused whole, or key by key
  QTest::addColumn<QString>("kept");
  QTest::addColumn<QString>("reason");  // said as typed; empty for none
  QTest::addColumn<QString>("taken");   // on Enter: the cell's text; empty: stays open with reason
  QTest::addColumn<bool>("whole");      // the whole text is an entry the model takes
  const QString no_f0 = Tr(text::kDataNoF0), high = Tr(text::kDataHighByte), no_f7 = Tr(text::kDataNoF7);
  // F0 and fifteen times 01: sixteen bytes in 47 characters, full but without a closing F7.
  const QString sixteen = "F0" + QString(" 01").repeated(15);
  // A paste that breaks a rule leaves the field empty, and Enter on an empty field means the empty
  // message, hence F0 F7.
  QTest::newRow("no F0, pasted") << "41 10 42" << true << "" << no_f0 << "F0 F7" << false;
  QTest::newRow("no F0, typed") << "4" << false << "" << no_f0 << "F0 F7" << false;
  // F could still begin F0, so it stays; the 7 is what gets refused. A lone F is no message, so
  // Enter leaves the editor open.
  QTest::newRow("F7 first") << "F7" << false << "F" << no_f0 << "" << false;
  // Nothing is said while typing, since more may follow; Enter is what finds it unfinished.
  QTest::newRow("F0 alone") << "F0" << false << "F0" << "" << "" << false;
  // A 9 as the first digit can only lead to 90 or above, so it is refused before the second digit
  // is typed.
  QTest::newRow("high byte, typed") << "F0 41 9" << false << "F0 41 " << high << "" << false;
  QTest::newRow("high byte, pasted") << "F0 41 90 F7" << true << "" << high << "F0 F7" << false;
  // The first digit of the sixteenth byte is let in; the second would complete 01 where F7 has to
  // stand, so the kept text is one character short.
  QTest::newRow("16 bytes, no F7") << sixteen << false << sixteen.chopped(1) << no_f7 << "" << false;
  QTest::newRow("17 bytes") << sixteen + " 02 F7" << true << ""
                            << "Zpráva má víc než 16 bajtů, slot jich pojme nejvýše 16." << "F0 F7" << false;
  // The space after F7 is harmless and stays, the digit is refused. Enter then takes F0 F7, while
  // the model turns down the raw text with its stray 1.
  QTest::newRow("after F7") << "F0 F7 1" << false << "F0 F7 " << Tr(text::kDataAfterF7) << "F0 F7" << false;
  // The field leaves lower case as typed; upper case appears once the cell has the value.
  QTest::newRow("whole") << "f0 43 10 4c f7" << false << "f0 43 10 4c f7" << "" << "F0 43 10 4C F7" << true;
  // F0, fourteen times 7F and F7 make exactly sixteen bytes, the longest message a slot takes.
  QTest::newRow("16 bytes with F7") << "F0" + QString(" 7F").repeated(14) + " F7" << false
                                    << "F0" + QString(" 7F").repeated(14) + " F7" << ""
                                    << "F0" + QString(" 7F").repeated(14) + " F7" << true;
  QTest::newRow("emptied") << "" << false << "" << "" << "F0 F7" << true;
}

// Puts the text into an open editor, compares what stayed and what was said, presses Enter, and
// last hands the same text to setData to see that the model keeps the rules by itself.
void LibraryUxTest::dataEntriesKeepTheMessageRules() {
  QFETCH(QString, typed);
  QFETCH(bool, pasted);
  QFETCH(QString, kept);
  QFETCH(QString, reason);
  QFETCH(QString, taken);
  QFETCH(bool, whole);
  // No device is connected: the message rules hold without one.
  WindowOnSim s;
  auto& model = s.window->model();
  // A slot known to hold something else, so that F0 F7 is a change.
  QVERIFY(model.Push("", SetFields(model.rows(), 5, SlotCells{std::nullopt, Message{0xF0, 0x01, 0xF7}})));
  QLineEdit* e = OpenEditor(s, 5, SlotTableModel::kData);
  QVERIFY(e);
  // Emptied first, so that a message found below was said because of this typing.
  s.window->controls().messageLabel->clear();
  // insert() brings the whole text in one step, as a paste does, so a refusal drops it all;
  // TypeText goes key by key, so the good beginning stays.
  if (pasted)
    e->insert(typed);
  else
    TypeText(e, typed);
  QCOMPARE(e->text(), kept);
  QCOMPARE(s.window->statusMessage(), reason);
  QTest::keyClick(e, Qt::Key_Return);
  if (taken.isEmpty()) {
    // Not a whole message yet: the editor stays, with the reason.
    QCOMPARE(QApplication::focusWidget(), e);
    QVERIFY(!s.window->statusMessage().isEmpty());
    QVERIFY(s.window->statusIsError());
    // Still the message pushed above: nothing of the refused entry reached the model.
    QCOMPARE(Data(*s.window, 5), QString("F0 01 F7"));
    // Gives up the entry, so no editor is open when the model is tried below.
    QTest::keyClick(e, Qt::Key_Escape);
  } else {
    QTRY_VERIFY(!s.window->controls().table->editing());
    QCOMPARE(Data(*s.window, 5), taken);
    // A refusal said while typing is over once the entry is taken.
    QVERIFY(!s.window->statusIsError());
  }
  // Nor does any other way in take what breaks a rule.
  QCOMPARE(model.setData(model.index(7, SlotTableModel::kData), typed, Qt::EditRole), whole);
}

// Enters three messages first and writes them together, then looks at each in the device's memory,
// in its cell and in its state.
void LibraryUxTest::typedEntriesAreWrittenAsTyped() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());
  struct Entry {
    int row;
    QString typed;
    Bytes on_device;
  };
  // A spaced entry, an emptied one that has to arrive as F0 F7, and one in lower case without
  // spaces: f07e7f0901f7 becomes F0 7E 7F 09 01 F7.
  const Entry entries[] = {
      {3, "F0 43 10 4C F7", {0xF0, 0x43, 0x10, 0x4C, 0xF7}},
      {9, "", {0xF0, 0xF7}},
      {5, "f07e7f0901f7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
  };
  for (const Entry& k : entries) {
    QLineEdit* e = OpenEditor(s, k.row, SlotTableModel::kData);
    QVERIFY(e);
    TypeText(e, k.typed);
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_VERIFY(!s.window->controls().table->editing());
  }
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  for (const Entry& k : entries) {
    QCOMPARE(MessageOnDevice(*s.device, k.row), k.on_device);
    QCOMPARE(Data(*s.window, k.row), QString::fromStdString(MessageText(k.on_device)));
    QCOMPARE(State(*s.window, k.row), Tr(text::kStateWritten));
  }
}

void LibraryUxTest::anUnfinishedEntryKeepsItsEditor() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  // Kept to show at the end that the device's memory stayed unlike this only through the finished
  // entry's write.
  const auto before = s.device->MemorySnapshot();
  auto* table = s.window->controls().table;

  // A click on another row leaves the text and the editor where they are.
  QLineEdit* e = OpenEditor(s, 2, SlotTableModel::kData);
  QVERIFY(e);
  TypeText(e, "F0 11 22 3");
  ClickRow(s, 9);
  QVERIFY(table->editing());
  QCOMPARE(e->text(), QString("F0 11 22 3"));
  // The last byte has one digit, the 3, so the digits do not pair up into bytes.
  QCOMPARE(s.window->statusMessage(), Tr(text::kDataOddDigits));
  QCOMPARE(table->CurrentPosition(), 2);
  // An empty undo stack shows that no half entry was pushed as an edit.
  QCOMPARE(s.window->undoStack().count(), 0);

  // Ctrl+Return neither drops it nor writes: it says why.
  e->selectAll();
  TypeText(e, "F0 12 3");
  // From here on the record holds what Ctrl+Return causes, so empty Lines() below means that
  // nothing was sent to the device.
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(!s.window->busy());
  QVERIFY(table->editing());
  QCOMPARE(e->text(), QString("F0 12 3"));
  QCOMPARE(s.window->statusMessage(), Tr(text::kDataOddDigits));
  QVERIFY(s.device->Lines().empty());

  // Finished, the same keys take it and write it.
  TypeText(e, "4 F7");
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  // The "4 F7" typed after "F0 12 3" completes the open byte: F0 12 34 F7.
  QCOMPARE(MessageOnDevice(*s.device, 2), (Bytes{0xF0, 0x12, 0x34, 0xF7}));
  QCOMPARE(State(*s.window, 2), Tr(text::kStateWritten));
  QVERIFY(s.device->MemorySnapshot() != before);
}

void LibraryUxTest::ctrlSNeverCutsAFileShort() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  const QString big = s.folder.filePath("velka.syx");
  const std::string hundred = Syx(100);
  QVERIFY(backup::WriteBackupFile(big.toStdString(), hundred).ok());
  QVERIFY(s.window->OpenFile(big));
  QVERIFY(s.window->statusMessage().contains(Tr(text::kSyxOverflow, 100)));
  QVERIFY(s.window->saveTarget().isEmpty());

  // Ctrl+S asks for a name: the file stays as it was.
  {
    FileDialogDismisser dialog;
    s.Key(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(dialog.dismissed);
  }
  QCOMPARE(*backup::ReadBackupFile(big.toStdString()), hundred);

  // A .syx that fits whole is saved back in place.
  const QString small = s.folder.filePath("mala.syx");
  QVERIFY(backup::WriteBackupFile(small.toStdString(), Syx(3)).ok());
  QVERIFY(s.window->OpenFile(small));
  QCOMPARE(s.window->saveTarget(), small);

  // Leaving slots out is asked first, naming them; Ne leaves the file be.
  auto& model = s.window->model();
  QVERIFY(model.Push("", SetFields(model.rows(), 1, SlotCells{std::nullopt, Message{0xF0, 0x01}})));
  BoxAnswerer boxes;
  boxes.Expect([](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, Qt::Key_Shift);
  s.Key(Qt::Key_S, Qt::ControlModifier);
  QTRY_COMPARE(boxes.seen.size(), std::size_t{1});
  QCOMPARE(boxes.seen[0].text, Tr(text::kSaveLeavesOut, "mala.syx", "1"));
  QCOMPARE(*backup::ReadBackupFile(small.toStdString()), Syx(3));
  QCOMPARE(s.window->statusMessage(), Tr(text::kNotSaved));
  // Ano saves the file's other two, nothing of the 61 slots it never held,
  // and the file, no longer the table's run of slots, is Ctrl+S's no more.
  boxes.Expect([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, Qt::Key_Shift);
  s.Key(Qt::Key_S, Qt::ControlModifier);
  QTRY_COMPARE(boxes.seen.size(), std::size_t{2});
  QCOMPARE(backup::DecodeSyx(*backup::ReadBackupFile(small.toStdString()))->size(), std::size_t{2});
  QVERIFY(s.window->saveTarget().isEmpty());
}

void LibraryUxTest::aFileKeepsWhatItHolds_data() {
  QTest::addColumn<bool>("syx");
  QTest::addColumn<bool>("online");
  QTest::newRow(".json offline") << false << false;
  QTest::newRow(".json after F5") << false << true;
  QTest::newRow(".syx offline") << true << false;
  QTest::newRow(".syx after F5") << true << true;
}

// Opened, edited, Ctrl+S: the file holds what it held, with the edit, and
// nothing is asked; Save As writes every slot the table knows.
void LibraryUxTest::aFileKeepsWhatItHolds() {
  QFETCH(bool, syx);
  QFETCH(bool, online);
  WindowOnSim s;
  if (online) {
    QVERIFY(s.ConnectByKey());
    s.Key(Qt::Key_F5);
    QVERIFY(s.AwaitIdle());
  }
  const QString file = s.folder.filePath(syx ? "tri.syx" : "dva.json");
  std::vector<backup::BackupEntry> two(2);
  two[0].position = 5;
  two[0].image = {std::string("pet             "), {0xF0, 0x05, 0xF7}};
  two[1].position = 9;
  two[1].image = {std::string("devet           "), {0xF0, 0x09, 0xF7}};
  // The device the backup was taken from: kept offline, the one connected once read.
  const std::string other_device = "Jin\xE9 za\xF8\xEDzen\xED";
  const std::string bytes = syx ? Syx(3) : backup::EncodeJson(two, other_device).value();
  QVERIFY(backup::WriteBackupFile(file.toStdString(), bytes).ok());
  QVERIFY(s.window->OpenFile(file));
  QCOMPARE(s.window->saveTarget(), file);
  const int edited = syx ? 1 : 9;
  auto& model = s.window->model();
  QVERIFY(model.setData(model.index(edited, SlotTableModel::kData), "F0 11 F7", Qt::EditRole));

  BoxAnswerer boxes;
  s.Key(Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(boxes.seen.size(), std::size_t{0});
  QVERIFY(!s.window->isWindowModified());
  const auto loaded = backup::LoadSlotFile(file.toStdString());
  QVERIFY(loaded.ok());
  QVERIFY(loaded->refused.empty());
  QCOMPARE(loaded->entries.size(), std::size_t{syx ? 3u : 2u});
  if (!syx) QCOMPARE(loaded->device, online ? Cp1250ToUtf8ForDisplay(s.window->transfers().greeting().toStdString())
                                            : std::string("Jiné zařízení"));
  for (const PlacedSlot& e : loaded->entries) {
    const Message want = e.position == edited ? Message{0xF0, 0x11, 0xF7}
                         : syx                ? Message{0xF0, 0x43, static_cast<std::uint8_t>(e.position), 0xF7}
                                              : Message{0xF0, static_cast<std::uint8_t>(e.position), 0xF7};
    QCOMPARE(*e.cells.message, want);
  }

  // Save As: every slot the table knows (all 64 once read).
  const QString other = s.folder.filePath(syx ? "vse.syx" : "vse.json");
  QVERIFY(s.window->SaveFile(other));
  QCOMPARE(boxes.seen.size(), std::size_t{0});
  const auto all = backup::LoadSlotFile(other.toStdString());
  QVERIFY(all.ok());
  QCOMPARE(static_cast<int>(all->entries.size()), online ? kSlotCount : (syx ? 3 : 2));
}

// Offline, a .syx's message edited: SIGTERM keeps it, though the slot's
// description is not known, and the next start offers it.
void LibraryUxTest::recoveryKeepsAHalfKnownEdit() {
  WindowOnSim s;
  const QString recovery = s.folder.filePath("state/obnova.json");
  s.window->SetRecoveryFile(recovery);
  const QString file = s.folder.filePath("tri.syx");
  QVERIFY(backup::WriteBackupFile(file.toStdString(), Syx(3)).ok());
  QVERIFY(s.window->OpenFile(file));
  auto& model = s.window->model();
  QVERIFY(model.setData(model.index(2, SlotTableModel::kData), "F0 22 F7", Qt::EditRole));
  s.window->QuitBySignal();
  const auto kept = backup::LoadSlotFile(recovery.toStdString());
  QVERIFY(kept.ok());
  QCOMPARE(kept->entries.size(), std::size_t{3});  // the file's three messages are all unsaved in the device's eyes
  const auto two = std::find_if(kept->entries.begin(), kept->entries.end(), [](const PlacedSlot& e) { return e.position == 2; });
  QVERIFY(two != kept->entries.end());
  QCOMPARE(two->cells.message, std::optional<Message>(Message{0xF0, 0x22, 0xF7}));
  QVERIFY(!two->cells.description);

  WindowOnSim next;
  next.window->SetRecoveryFile(recovery);
  BoxAnswerer boxes;
  boxes.Expect({}, Qt::Key_Return);
  next.window->OfferRecovery();
  QCOMPARE(boxes.seen.size(), std::size_t{1});
  QCOMPARE(Data(*next.window, 2), QString("F0 22 F7"));
  QVERIFY(!QFileInfo::exists(recovery));
}

void LibraryUxTest::syxOpensFromTheSelectedSlot() {
  WindowOnSim s;
  const QString file = s.folder.filePath("tri.syx");
  QVERIFY(backup::WriteBackupFile(file.toStdString(), Syx(3)).ok());
  QVERIFY(s.window->OpenFileAt(file, 10));
  for (int p = 0; p < kSlotCount; ++p) {
    const bool in = p >= 10 && p < 13;
    QCOMPARE(Data(*s.window, p), in ? QString("F0 43 %1 F7").arg(p - 10, 2, 10, QChar('0')) : QString());
  }
  QCOMPARE(s.window->statusMessage(), Tr(text::kOpenedAt, "tri.syx", 10, 12, 3));
  // The file's three messages are the table's slots 10-12: Ctrl+S writes them back there.
  QCOMPARE(s.window->saveTarget(), file);
  // Near the end, what does not fit is said.
  QVERIFY(s.window->OpenFileAt(file, 62));
  QCOMPARE(Data(*s.window, 63), QString("F0 43 01 F7"));
  QVERIFY(s.window->statusMessage().endsWith(Tr(text::kSyxOverflowAt, 3, 62, 2)));
}

// Leads one window through a read, a refusal, edits, a stopped read and a reconnect, checking
// after each that the status line or the bar shows nothing of the step before.
void LibraryUxTest::statusAndBarCarryNoStaleText() {
  WindowOnSim s;
  auto& c = s.window->controls();
  QVERIFY(s.ConnectByKey());
  // The bar counts as the table numbers: position 13 is "slot 13".
  s.pacer.HoldAt(kWaitsPerRead * 13 + 2);
  // The hold lies two waits past thirteen whole reads: slots 0 to 12 are done and slot 13 is under
  // way, which is what the text below says.
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  QTRY_VERIFY2(c.progressBar->format().startsWith("slot 13 – hotovo 13 z 64"), qPrintable(c.progressBar->format()));
  // Has to come before AwaitIdle; a held read would never finish.
  s.pacer.Release();
  QVERIFY(s.AwaitIdle());
  QVERIFY(BarIsIdle(*s.window));
  QVERIFY(BarLooksEmpty(*s.window, "knihovna-ux-bar-after-read"));
  // A refusal is replaced once an entry is taken; a move says it moved.
  QVERIFY(!s.window->model().setData(s.window->model().index(1, SlotTableModel::kData), "F0", Qt::EditRole));
  QVERIFY(s.window->statusIsError());
  QVERIFY(s.window->model().setData(s.window->model().index(1, SlotTableModel::kData), "F0 F7", Qt::EditRole));
  // An entry taken without trouble says nothing, so an empty line shows that the refusal is gone.
  QVERIFY(s.window->statusMessage().isEmpty());
  SelectRow(s, 0);
  s.Key(Qt::Key_Delete);
  QCOMPARE(s.window->statusMessage(), Tr(text::kCleared, 1));
  s.Key(Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(s.window->statusMessage(), Tr(text::kMoved, 1, 1));
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.window->statusMessage(), Tr(text::kUndone, Tr(text::kMove)));

  // Stopped mid-read, then Odpojit and Ctrl+P: nothing left on the bar.
  s.pacer.HoldAt(3);
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  // Makes sure there is a text on the bar to be left behind; without it the check after the stop
  // would prove little.
  QTRY_VERIFY(!c.progressBar->format().isEmpty());
  // Pressed while the transfer is held, so the stop surely falls in the middle of the read; the
  // release then lets it run to its end.
  s.Key(Qt::Key_Escape);
  s.pacer.Release();
  QVERIFY(s.AwaitIdle());
  QVERIFY(BarIsIdle(*s.window));
  // With Shift the key disconnects; ConnectByKey below connects again.
  s.Key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());
  QVERIFY(BarIsIdle(*s.window));
  QVERIFY(s.ConnectByKey());
  QVERIFY(BarIsIdle(*s.window));
  QVERIFY(BarLooksEmpty(*s.window, "knihovna-ux-bar-after-reconnect"));
}

void LibraryUxTest::aFailedVerifyTipIsTwoSentences() {
  // The device stores slot 1's message byte 1 wrongly.
  sim::Faults f;
  f.corrupt_address = At(1).message(1);
  WindowOnSim s(f);
  QVERIFY(s.ConnectByKey());
  auto& model = s.window->model();
  // Byte 1 of this message is 11, the one the fault spoils in memory, so reading back after the
  // write has to find a difference.
  QVERIFY(model.setData(model.index(1, SlotTableModel::kData), "F0 11 F7", Qt::EditRole));
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(State(*s.window, 1), Tr(text::kStateFailed));
  const QString tip = model.data(model.index(1, SlotTableModel::kState), Qt::ToolTipRole).toString();
  const QString second = Tr(wording::msg::kSlotWrittenDiffers, 1);
  // The tip is compared from its end: the full stop and space before the second sentence show that
  // a finished first one precedes it.
  QVERIFY2(tip.endsWith(". " + second), qPrintable(tip));
}

void LibraryUxTest::comparisonFollowsTheEdits() {
  WindowOnSim s;
  auto& model = s.window->model();
  const QString file = s.folder.filePath("jiny.syx");
  QVERIFY(backup::WriteBackupFile(file.toStdString(), Syx(2)).ok());
  QVERIFY(model.setData(model.index(0, SlotTableModel::kData), "F0 43 00 F7", Qt::EditRole));
  QVERIFY(model.setData(model.index(1, SlotTableModel::kData), "F0 43 55 F7", Qt::EditRole));
  QVERIFY(s.window->CompareWithFile(file));
  const auto marked = [&](int row) {
    const QModelIndex i = model.index(row, SlotTableModel::kData);
    return model.data(i, Qt::BackgroundRole).value<QBrush>().color();
  };
  const QColor changed = marked(0);  // equal to the file: only changed
  QVERIFY(marked(1) != changed);
  QVERIFY(model.data(model.index(1, SlotTableModel::kData), Qt::ToolTipRole).toString().endsWith(
      Tr(text::kFileValue, "F0 43 01 F7")));
  // Made equal to the file, the mark goes and the changed mark shows.
  QVERIFY(model.setData(model.index(1, SlotTableModel::kData), "F0 43 01 F7", Qt::EditRole));
  QCOMPARE(marked(1), changed);
  QVERIFY(!model.data(model.index(1, SlotTableModel::kData), Qt::ToolTipRole).toString().contains(
      Tr(text::kFileValue, "F0 43 01 F7")));
  // And made different again, it comes back.
  s.window->controls().table->setFocus();
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(marked(1) != changed);
}

// The width and the place of the data column are noted before anything is read and compared after
// the states have changed, so a column that grew or shifted its neighbour would show.
void LibraryUxTest::theStateColumnKeepsItsWidth() {
  WindowOnSim s;
  QHeaderView* header = s.window->controls().table->horizontalHeader();
  QCOMPARE(header->sectionResizeMode(SlotTableModel::kState), QHeaderView::Fixed);
  const int width = header->sectionSize(SlotTableModel::kState);
  const int data_at = header->sectionPosition(SlotTableModel::kData);
  const QFontMetrics metrics = s.window->controls().table->fontMetrics();
  for (const auto state : {text::kStateNotRead, text::kStateWriting, text::kStateWritten})
    QVERIFY(metrics.horizontalAdvance(Tr(state)) < width);
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  // Puts the writing state on a slot directly, without a transfer that would be over before the
  // width could be looked at.
  s.window->model().MarkWriting(3);
  // Lets a pending layout take effect first; otherwise the old sizes might be compared with
  // themselves.
  QCoreApplication::processEvents();
  QCOMPARE(header->sectionSize(SlotTableModel::kState), width);
  QCOMPARE(header->sectionPosition(SlotTableModel::kData), data_at);
}

void LibraryUxTest::editingDuringATransferSaysWhy() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  auto* table = s.window->controls().table;
  // Stops the read near its start, so the transfer is still running during all three attempts
  // below.
  s.pacer.HoldAt(3);
  s.Key(Qt::Key_F5);
  QVERIFY(QTest::qWaitFor([&] { return s.pacer.held(); }));
  table->setFocus();
  table->SetCurrentSlot(5, SlotTableModel::kDescription);
  // The ways to begin an edit: F2, typing a letter, and a double click on the data cell.
  for (const auto& press : std::vector<std::function<void()>>{
           [&] { QTest::keyClick(table, Qt::Key_F2); },
           [&] { QTest::keyClick(table, Qt::Key_A); },
           [&] {
             const QPointF at = table->visualRect(table->ViewIndex(5, SlotTableModel::kData)).center();
             QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at.toPoint());
             QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at.toPoint());
             // The double click is sent by hand after a press and release, with the place given
             // both in the viewport and on the screen.
             QMouseEvent twice(QEvent::MouseButtonDblClick, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(table->viewport(), &twice);
           }}) {
    // Cleared for every attempt, so each has to give the reason itself and cannot pass on the one
    // before.
    s.window->controls().messageLabel->clear();
    press();
    QVERIFY(!table->editing());
    QCOMPARE(s.window->statusMessage(), Tr(text::kNoEditDuringTransfer));
  }
  s.pacer.Release();
  QVERIFY(s.AwaitIdle());
}

void LibraryUxTest::plainTextFromCopyPastesBack() {
  WindowOnSim s;
  auto& model = s.window->model();
  QVERIFY(model.Push("", PasteSlots(model.rows(), 2, {SlotCells{std::string("Basa") + std::string(12, ' '), Message{0xF0, 0x43, 0xF7}}})));
  SelectRow(s, 2);
  s.Key(Qt::Key_C, Qt::ControlModifier);
  // Only the text form, as another program would give it back.
  auto* text_only = new QMimeData;
  text_only->setText(QApplication::clipboard()->mimeData()->text());
  QApplication::clipboard()->setMimeData(text_only);
  SelectRow(s, 9);
  s.Key(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(Cell(*s.window, 9, SlotTableModel::kDescription), QString("Basa"));
  QCOMPARE(Data(*s.window, 9), QString("F0 43 F7"));
  QCOMPARE(s.window->statusMessage(), Tr(text::kPasted, 1));
  // Text that is not that form is no slot, and is named so.
  QApplication::clipboard()->setText("F0 43 F7");
  s.Key(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(s.window->statusMessage(), Tr(text::kPasteRefused, 1) + ' ' + Tr(text::kPasteLineShape, 1));
  // One bad line among good ones: the good are taken, the bad one named.
  QApplication::clipboard()->setText("1\ta\tF0 01 F7\n2\tb\tF0 02\n3\tc\tF0 03 F7\n");
  s.window->controls().table->SelectRowRange(20, 1);
  s.Key(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(Data(*s.window, 20), QString("F0 01 F7"));
  QCOMPARE(Data(*s.window, 21), QString("F0 03 F7"));
  QVERIFY2(s.window->statusMessage().startsWith(Tr(text::kPasted, 2) + ' ' + Tr(text::kPasteRefused, 1) + " Slot 2:"),
           qPrintable(s.window->statusMessage()));
}

void LibraryUxTest::titleNamesTheFileAndMarksChanges() {
  WindowOnSim s;
  LibraryWindow& w = *s.window;
  QCOMPARE(w.windowTitle(), Tr(text::kTitle) + "[*]");
  QVERIFY(!w.isWindowModified());
  // Without a file, what is not on the device is the change.
  QVERIFY(w.model().setData(w.model().index(0, SlotTableModel::kDescription), "a", Qt::EditRole));
  QVERIFY(w.isWindowModified());
  const QString file = s.folder.filePath("banka.syx");
  QVERIFY(backup::WriteBackupFile(file.toStdString(), Syx(2)).ok());
  // Opening over the edit asks as closing does; Zahodit opens.
  {
    BoxAnswerer boxes;
    boxes.Expect(Click(text::kCloseDiscard), Qt::Key_Shift);
    QVERIFY(w.OpenFile(file));
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].text, Tr(text::kCloseUnwritten));
  }
  QCOMPARE(w.windowTitle(), Tr(text::kTitleWithFile, "banka.syx"));
  QVERIFY(!w.isWindowModified());
  QVERIFY(w.model().setData(w.model().index(1, SlotTableModel::kData), "F0 F7", Qt::EditRole));
  QVERIFY(w.isWindowModified());
  w.controls().table->setFocus();
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!w.isWindowModified());
}

void LibraryUxTest::closeOffersSaveWriteDiscardCancel() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());
  QStringList all{Tr(text::kCloseCancel), Tr(text::kCloseDiscard), Tr(text::kCloseSave), Tr(text::kCloseWrite)};
  all.sort();
  QStringList shown;
  BoxAnswerer boxes;
  const auto look_then = [&](std::string_view caption) {
    return [&, caption](QMessageBox* box) {
      shown = Captions(box);
      Click(caption)(box);
    };
  };
  auto& model = s.window->model();
  QVERIFY(model.setData(model.index(4, SlotTableModel::kData), "F0 7E 7F 09 01 F7", Qt::EditRole));

  // Zrušit stays.
  boxes.Expect(look_then(text::kCloseCancel), Qt::Key_Shift);
  QVERIFY(!s.window->close());
  QVERIFY(s.window->isVisible());
  QCOMPARE(shown, all);
  QCOMPARE(boxes.seen.back().text, Tr(text::kCloseUnwritten));

  // Uložit asks for a name (no file yet); its dialog dismissed, the window stays.
  {
    FileDialogDismisser dialog;
    boxes.Expect(look_then(text::kCloseSave), Qt::Key_Shift);
    QVERIFY(!s.window->close());
    QTRY_VERIFY(dialog.dismissed);
    QVERIFY(s.window->isVisible());
  }

  // Zapsat do zařízení writes, then closes: the device holds the change.
  boxes.Expect(look_then(text::kCloseWrite), Qt::Key_Shift);
  QVERIFY(!s.window->close());
  QTRY_VERIFY_WITH_TIMEOUT(!s.window->isVisible(), 10000);
  QCOMPARE(MessageOnDevice(*s.device, 4), (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));

  // Zahodit closes without writing; the box offers no write when disconnected.
  WindowOnSim other(InStyle(style));
  QVERIFY(other.window->model().setData(other.window->model().index(4, SlotTableModel::kData), "F0 01 F7",
                                        Qt::EditRole));
  const QString file = other.folder.filePath("b.syx");
  QVERIFY(backup::WriteBackupFile(file.toStdString(), Syx(1)).ok());
  // Opening over the edit asks first, with no write offered there either.
  boxes.Expect(look_then(text::kCloseDiscard), Qt::Key_Shift);
  QVERIFY(other.window->OpenFile(file));
  QVERIFY(!shown.contains(Tr(text::kCloseWrite)));
  QCOMPARE(boxes.seen.back().text, Tr(text::kCloseUnwritten));
  boxes.Expect(look_then(text::kCloseDiscard), Qt::Key_Shift);
  QVERIFY(other.window->close());
  QVERIFY(!shown.contains(Tr(text::kCloseWrite)));
  QCOMPARE(boxes.seen.back().text, Tr(text::kCloseUnwritten));
  QVERIFY(!other.window->isVisible());
}

void LibraryUxTest::recentFilesAndDroppedFilesOpen() {
  WindowOnSim s;
  LibraryWindow& w = *s.window;
  QStringList made;
  for (int i = 0; i < 10; ++i) {
    made << s.folder.filePath(QString("b%1.syx").arg(i));
    QVERIFY(backup::WriteBackupFile(made.back().toStdString(), Syx(i + 1)).ok());
    QVERIFY(w.OpenFile(made.back()));
  }
  // The newest eight, newest first; one opened again comes to the top once.
  QStringList expected;
  for (int i = 9; i >= 2; --i) expected << made[i];
  QCOMPARE(w.RecentFiles(), expected);
  QVERIFY(w.OpenFile(made[5]));
  QCOMPARE(w.RecentFiles().front(), made[5]);
  QCOMPARE(w.RecentFiles().count(made[5]), 1);
  QCOMPARE(QSettings().value("files/recent").toStringList(), w.RecentFiles());

  // The menu opens them; one gone is said and dropped from the list.
  QMenu* menu = w.controls().menuRecent;
  emit menu->aboutToShow();
  QCOMPARE(menu->actions().size(), 8);
  QVERIFY(menu->actions()[1]->text().endsWith("b9.syx"));
  menu->actions()[1]->trigger();
  QCOMPARE(w.windowTitle(), Tr(text::kTitleWithFile, "b9.syx"));
  QVERIFY(QFile::remove(made[8]));
  emit menu->aboutToShow();
  menu->actions()[2]->trigger();
  QCOMPARE(w.statusMessage(), Tr(text::kRecentGone, made[8]));
  QVERIFY(!w.RecentFiles().contains(made[8]));

  // A .syx dropped onto the table opens; a text file is refused at the door.
  const auto drop = [&](const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget* target = w.controls().table->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return accepted;
  };
  QVERIFY(drop(made[0]));
  QCOMPARE(w.windowTitle(), Tr(text::kTitleWithFile, "b0.syx"));
  const QString notes = s.folder.filePath("poznamky.txt");
  QFile f(notes);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  QVERIFY(!drop(notes));
  QCOMPARE(w.windowTitle(), Tr(text::kTitleWithFile, "b0.syx"));
}

void LibraryUxTest::theFilterShowsMatchingSlotsAndActsOnThem() {
  WindowOnSim s;
  QVERIFY(s.ConnectByKey());
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  auto& c = s.window->controls();
  c.table->setFocus();
  s.Key(Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(QApplication::focusWidget(), c.filterEdit);
  // The simulator's slot 1 is "Hlasitost max"; slots 0 and 9 hold F0 7E 7F 09 01 F7.
  TypeText(c.filterEdit, "hlasitost");
  QCOMPARE(c.table->ShownSlots(), std::vector<int>{1});
  c.filterEdit->setText("7e7f09");
  QCOMPARE(c.table->ShownSlots(), (std::vector<int>{0, 9}));

  // What is done on the rows shown is done to their slots.
  c.filterEdit->setText("hlasitost");
  c.table->setFocus();
  c.table->SelectRowRange(1, 1);
  QCOMPARE(c.table->SelectedRows(), std::vector<int>{1});
  s.Key(Qt::Key_Delete);
  QCOMPARE(Data(*s.window, 1), QString("F0 F7"));
  QCOMPARE(State(*s.window, 0), Tr(text::kStateRead));
  // Cleared, it no longer matches and leaves the view; a state matches too.
  QCOMPARE(c.table->ShownSlots(), std::vector<int>{});
  c.filterEdit->setText(Tr(text::kStateChanged));
  QCOMPARE(c.table->ShownSlots(), std::vector<int>{1});
  QLineEdit* e = OpenEditor(s, 1, SlotTableModel::kDescription);
  QVERIFY(e);
  TypeText(e, "Tisk");
  QTest::keyClick(e, Qt::Key_Return);
  QTRY_VERIFY(!c.table->editing());
  QCOMPARE(Cell(*s.window, 1, SlotTableModel::kDescription), QString("Tisk"));
  c.filterEdit->clear();
  QCOMPARE(c.table->ShownSlots().size(), std::size_t{kSlotCount});
}

void LibraryUxTest::aboutSaysVersionLicenceAndQt() {
  WindowOnSim s;
  BoxAnswerer boxes;
  // No look is passed, as the text can be read from boxes.seen afterwards.
  boxes.Expect({}, Qt::Key_Escape);
  s.window->controls().actionAbout->trigger();
  QTRY_COMPARE(boxes.seen.size(), std::size_t{1});
  const QString about = boxes.seen[0].text;
  QVERIFY2(about.contains(QString::fromStdString(std::string(kVersion))), qPrintable(about));
  QVERIFY(about.contains("MIT"));
  QVERIFY(about.contains("Copyright (c) 2026 Pelikor developers"));
  // qVersion() is the version of the Qt library loaded at run time, not the one compiled against.
  QVERIFY(about.contains(qVersion()));
  QCOMPARE(s.window->controls().menuHelp->title(), QString("&Nápověda"));
}

// Ports and files may come without an option, so the rows mix both kinds. For rows that fail, the
// port and file columns are not compared.
void LibraryUxTest::commandLine_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("fails");
  QTest::newRow("nothing") << QStringList{} << "" << "" << false;
  QTest::newRow("a lone port, as ./run gives it") << QStringList{"/dev/ttyUSB0"} << "/dev/ttyUSB0" << "" << false;
  QTest::newRow("a lone file") << QStringList{"banka.syx"} << "" << "banka.syx" << false;
  QTest::newRow("--port and a file") << QStringList{"--port", "COM3", "zaloha.json"} << "COM3" << "zaloha.json"
                                     << false;
  QTest::newRow("--port=") << QStringList{"--port=COM4"} << "COM4" << "" << false;
  // The capital letters show that the file's ending is recognised in either case.
  QTest::newRow("port then file") << QStringList{"COM2", "a.JSON"} << "COM2" << "a.JSON" << false;
  QTest::newRow("--port without a name") << QStringList{"--port"} << "" << "" << true;
  QTest::newRow("two files") << QStringList{"a.syx", "b.syx"} << "" << "" << true;
  // One port comes by the option and one bare, and together they still count as two.
  QTest::newRow("two ports") << QStringList{"--port", "COM1", "COM2"} << "" << "" << true;
  QTest::newRow("unknown option") << QStringList{"--barva"} << "" << "" << true;
}

void LibraryUxTest::commandLine() {
  QFETCH(QStringList, args);
  QFETCH(QString, port);
  QFETCH(QString, file);
  QFETCH(bool, fails);
  // The program's name goes first, as in QCoreApplication::arguments().
  const LibraryArguments a = ParseLibraryArguments(QStringList{"pelikor-knihovna"} + args);
  QCOMPARE(!a.error.isEmpty(), fails);
  // A failed parse is judged by its error alone.
  if (fails) return;
  QCOMPARE(a.port, port);
  QCOMPARE(a.file, file);
  QVERIFY(ParseLibraryArguments({"pelikor-knihovna", "--help"}).help);
}

// How well one colour reads on another, by relative luminance: 1 to 21; 4.5
// is the least ordinary text should have.
double Contrast(const QColor& a, const QColor& b) {
  // Undoes the sRGB curve: a channel from 0 to 1 becomes linear light, with a straight piece near
  // black.
  const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const auto luminance = [&](const QColor& c) {
    // The weights add up to 1, so white has luminance 1 and black 0; green counts most, as the eye
    // sees it brightest.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter goes on top, so the order of a and b does not matter. The 0.05 keeps black from
  // dividing by zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The window as drawn in Fusion with a dark palette: in each marked cell the
// text's strongest pixels stand out from the cell's ground, and the ground
// from the table's. PELIKOR_SCREENSHOTS=FOLDER keeps the picture.
void LibraryUxTest::marksReadOnADarkScreen() {
  const QPalette before = QApplication::palette();
  QStyle* fusion = QStyleFactory::create("Fusion");
  // The application takes ownership of the style, so fusion is not deleted here.
  QApplication::setStyle(fusion);
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  QApplication::setPalette(dark);
  // Puts the palette back on every way out, including the early return of a failed QVERIFY.
  const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });

  WindowOnSim s;
  auto& model = s.window->model();
  // \xEC is a single byte, so the word has five characters and the eleven spaces fill it up to
  // sixteen.
  QVERIFY(model.Push("", SetFields(model.rows(), 1, SlotCells{std::string("Zm\xECna") + std::string(11, ' '), std::nullopt})));
  QVERIFY(model.Push("", SetFields(model.rows(), 2, SlotCells{std::nullopt, Message{0xF0, 0x02, 0xF7}})));
  // The file's side says F0 01 F7 and the table has F0 02 F7, so the data cell of slot 2 gets the
  // comparison mark.
  model.SetComparison({{2, {std::nullopt, Message{0xF0, 0x01, 0xF7}}}});
  // Refused for the byte 90; it is done for the error message, which is measured at the end.
  QVERIFY(!model.setData(model.index(5, SlotTableModel::kData), "F0 90", Qt::EditRole));
  s.window->resize(900, 700);
  // Moves the selection away from slots 1 and 2, whose marks the highlight would otherwise cover.
  SelectRow(s, 10);
  QCoreApplication::processEvents();
  const QImage shot = s.window->grab().toImage();
  if (const QString folder = qEnvironmentVariable("PELIKOR_SCREENSHOTS"); !folder.isEmpty())
    QVERIFY(shot.save(folder + "/knihovna-ux-dark.png"));

  auto* table = s.window->controls().table;
  // Widgets measure in logical pixels and the picture in physical ones, so at a ratio of 2 the
  // point (10, 20) is read at (20, 40).
  const qreal scale = shot.devicePixelRatio();
  const auto cell_pixels = [&](int row, int column) {
    // One pixel off each side leaves out the grid lines.
    const QRect r = table->visualRect(table->ViewIndex(row, column)).adjusted(1, 1, -1, -1);
    // The picture is of the whole window, so the cell's corner is carried over from the viewport's
    // coordinates to the window's.
    const QPoint at = table->viewport()->mapTo(s.window.get(), r.topLeft());
    std::vector<QColor> pixels;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x)
        pixels.push_back(shot.pixelColor(QPoint(at.x() + x, at.y() + y) * scale));
    return pixels;
  };
  struct Mark {
    const char* what;
    int row, column;
  };
  const Mark marks[] = {{"changed cell", 1, SlotTableModel::kDescription},
                        {"cell unlike the file", 2, SlotTableModel::kData}};
  for (const Mark& m : marks) {
    const auto pixels = cell_pixels(m.row, m.column);
    QVERIFY(!pixels.empty());
    const QColor ground = pixels.back();  // the cell's far corner holds no text
    // 1 is the contrast of a colour with itself, the lowest there is.
    double best = 1;
    // The best pixel counts, because smoothed letters have many paler ones at their edges.
    for (const QColor& c : pixels) best = std::max(best, Contrast(c, ground));
    QVERIFY2(best >= 4.5, qPrintable(QString("%1: text reads at %2 on %3").arg(m.what).arg(best).arg(ground.name())));
    // The ground needs far less than text does: a patch of colour has to be noticed, not read.
    QVERIFY2(Contrast(ground, dark.color(QPalette::Base)) > 1.3, qPrintable(QString("%1: ground %2 hardly shows")
                                                                                .arg(m.what, ground.name())));
  }
  // The refusal below the table, in its colour on the window's.
  QLabel* message = s.window->controls().messageLabel;
  const QRect r(message->mapTo(s.window.get(), QPoint(0, 0)), message->size());
  double best = 1;
  // Just inside the label's lower right corner, taken as the ground the letters stand on.
  const QColor ground = shot.pixelColor(r.bottomRight() * scale - QPoint(2, 2));
  for (int y = r.top(); y < r.bottom(); ++y)
    for (int x = r.left(); x < r.right(); ++x) best = std::max(best, Contrast(shot.pixelColor(QPoint(x, y) * scale), ground));
  QVERIFY2(best >= 4.5, qPrintable(QString("error message reads at %1").arg(best)));
}

// Makes the main function with a QApplication, which widgets need. The .moc is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LibraryUxTest)
#include "library_ux_test.moc"

// The slot library's librarian's moves and small mends, against the
// in-process simulator: Ctrl+drag copies, two slots swapped in one step,
// Save As that proposes the open file, the hint of an empty table, Escape
// after a refusal, Tab into the collection's list, and the Význam and Data
// columns that show their texts whole.

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "collection/collection.h"
#include "knihovna/collection_panel.h"
#include "knihovna/collection_view.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/message_meaning.h"
#include "knihovna/slot_table_view.h"
#include "knihovna_fixture.h"
#include "ui_collection_panel.h"
#include "ui_library_window.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;

namespace {

// Reads the model by slot position, not the view's rows, so bank headers and the scroll position
// play no part in what a test compares.
QString Desc(LibraryWindow& w, int row) { return Cell(w, row, SlotTableModel::kDescription); }

// The rows given, alone selected, the first of them current.
void SelectRows(WindowOnSim& s, const std::vector<int>& rows) {
  auto* table = s.window->controls().table;
  table->setFocus();
  // The loop below only adds to the selection, so an earlier one has to go first. ViewIndex turns
  // a slot position into the view's row, which also counts bank headers: slot 5 stands in view row
  // 6, slot 10 in row 12.
  table->clearSelection();
  for (const int r : rows)
    table->selectionModel()->select(table->ViewIndex(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

[[nodiscard]] bool ReadAll(WindowOnSim& s) {
  // F5 goes out only once the connection stands. True then means that the window became idle
  // within AwaitIdle's 10 seconds, not that each slot was read.
  if (!s.ConnectByKey()) return false;
  s.Key(Qt::Key_F5);
  return s.AwaitIdle();
}

// What the tooltip over the cell says, as a pause of the mouse there asks it.
QString TipOver(SlotTableView* table, int row, int column) {
  QToolTip::hideText();
  const QRect cell = table->visualRect(table->ViewIndex(row, column));
  // The event is sent straight to the viewport and handled before sendEvent returns, so the tip
  // can be read on the next line without waiting for the hover delay. It carries the same point
  // twice, in viewport and in screen coordinates.
  QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(table->viewport(), &help);
  // An empty string stands for no tip.
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The advance of the text on one line in pixels, without cell margins; callers add their own
// allowance.
int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace

// Each test builds its own simulator and window, so no slot, undo step or status text passes from
// one to the next. What could pass is the stored settings, which init() clears before each test
// function and each of its data rows.
class LibraryLibrarianTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void aCopyDragLeavesTheSourcesAndIsOneStep();
  void swapExchangesTwoSlotsInOneStep_data();
  void swapExchangesTwoSlotsInOneStep();
  void saveAsProposesTheOpenFile();
  void anEmptyTableSaysWhatToDoFirst();
  void escapePutsARefusalAway_data();
  void escapePutsARefusalAway();
  void tabIntoTheCollectionSelectsItsCurrentRow();
  void meaningAndDataShowTheirTextsWhole();

 private:
  // Holds the settings files for the whole run and is deleted with the test object, so it has to
  // be a member and not a local of initTestCase().
  QTemporaryDir settings_;
};

void LibraryLibrarianTest::initTestCase() {
  // A QSettings made without arguments finds its storage by these two names, so they are set
  // before the first one is made.
  QCoreApplication::setOrganizationName("pelikor");
  QCoreApplication::setApplicationName("pelikor-knihovna");
  // The paths are set ahead of any QSettings object too, since a later change would not move one
  // that already exists.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
}

void LibraryLibrarianTest::init() { QSettings().clear(); }

void LibraryLibrarianTest::aCopyDragLeavesTheSourcesAndIsOneStep() {
  WindowOnSim s;
  QVERIFY(ReadAll(s));
  LibraryWindow& w = *s.window;
  const QString one = Desc(w, 1), two = Desc(w, 2), ten = Desc(w, 10);
  // The table's signal is emitted directly in place of a mouse drag, so this covers what the
  // window does with the request: sources 1 and 2 go to 10 and 11.
  emit w.controls().table->CopyRequested({1, 2}, 10);
  QCOMPARE(Desc(w, 10), one);
  QCOMPARE(Desc(w, 11), two);
  QCOMPARE(Desc(w, 1), one);
  QCOMPARE(Desc(w, 2), two);
  QCOMPARE(w.controls().table->SelectedRows(), (std::vector<int>{10, 11}));
  QCOMPARE(w.statusMessage(), Tr(text::kCopiedTo, 2, 10));
  QCOMPARE(w.undoStack().count(), 1);
  // Near the end, as a paste: what would fall past 63 is left out.
  emit w.controls().table->CopyRequested({1, 2}, 63);
  // Slot 1 lands on 63 and slot 2 would need 64, so one copy is made and the status counts 1.
  QCOMPARE(Desc(w, 63), one);
  QCOMPARE(w.statusMessage(), Tr(text::kCopiedTo, 1, 63));
  // One undo for each of the two copies: the first gives back slot 63, the second slots 10 and 11.
  w.controls().actionUndo->trigger();
  w.controls().actionUndo->trigger();
  QCOMPARE(Desc(w, 10), ten);
}

void LibraryLibrarianTest::swapExchangesTwoSlotsInOneStep_data() {
  QTest::addColumn<bool>("read");
  QTest::addColumn<std::vector<int>>("selected");
  QTest::addColumn<QString>("said");  // the refusal; empty for a swap
  QTest::newRow("two read slots") << true << std::vector<int>{1, 5} << QString();
  QTest::newRow("one slot") << true << std::vector<int>{1} << Tr(text::kSwapNeedsTwo);
  QTest::newRow("three slots") << true << std::vector<int>{1, 2, 5} << Tr(text::kSwapNeedsTwo);
  // Without a read the table does not know what the two slots hold, so a selection of the right
  // size is refused as well.
  QTest::newRow("slots not read") << false << std::vector<int>{1, 5} << Tr(text::kSwapUnknown);
}

void LibraryLibrarianTest::swapExchangesTwoSlotsInOneStep() {
  QFETCH(bool, read);
  QFETCH(std::vector<int>, selected);
  QFETCH(QString, said);
  WindowOnSim s;
  if (read) QVERIFY(ReadAll(s));
  LibraryWindow& w = *s.window;
  const QString one = Desc(w, 1), five = Desc(w, 5);
  SelectRows(s, selected);
  QVERIFY(w.controls().actionSwap->isEnabled());  // a selection of another size is told why
  w.controls().actionSwap->trigger();
  if (!said.isEmpty()) {
    QCOMPARE(w.statusMessage(), said);
    QVERIFY(w.statusIsError());
    // Reading pushes no undo step, so a count of 0 shows that the refused swap left nothing to
    // undo.
    QCOMPARE(w.undoStack().count(), 0);
    return;
  }
  // With equal descriptions the checks below would pass even if nothing had been swapped.
  QVERIFY(one != five);
  QCOMPARE(Desc(w, 1), five);
  QCOMPARE(Desc(w, 5), one);
  QCOMPARE(w.statusMessage(), Tr(text::kSwapped, 1, 5));
  QCOMPARE(w.undoStack().count(), 1);
  QCOMPARE(w.undoStack().undoText(), Tr(text::kSwap));
  w.controls().actionUndo->trigger();
  QCOMPARE(Desc(w, 1), one);
  QCOMPARE(Desc(w, 5), five);
}

void LibraryLibrarianTest::saveAsProposesTheOpenFile() {
  WindowOnSim s;
  QVERIFY(ReadAll(s));
  const QString path = s.folder.filePath("banka.json");
  QVERIFY(s.window->SaveFile(path));
  QVERIFY(s.window->OpenFile(path));
  QString proposed;
  // The trigger below does not return while the dialog is open, so the look at it is queued
  // beforehand and runs inside the dialog's own event loop. Rejecting the dialog ends that loop,
  // lets the trigger return and saves nothing.
  QTimer::singleShot(0, [&] {
    QVERIFY(QTest::qWaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }));
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    proposed = dialog->selectedFiles().value(0);
    dialog->reject();
  });
  s.window->controls().actionSaveAs->trigger();
  QCOMPARE(QFileInfo(proposed).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
}

void LibraryLibrarianTest::anEmptyTableSaysWhatToDoFirst() {
  WindowOnSim s;
  LibraryWindow& w = *s.window;
  SlotTableView* table = w.controls().table;
  // The keys as the actions have them, and as the menus show them.
  QCOMPARE(table->hint(), Tr(text::kFirstSteps, "Ctrl+P", "F5", "Ctrl+O"));
  QVERIFY(s.ConnectByKey());
  // Being connected does not remove the hint; it goes once slots have been read.
  QVERIFY(!table->hint().isEmpty());
  // One slot known is enough: the table is no longer empty.
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(table->hint(), QString());
}

void LibraryLibrarianTest::escapePutsARefusalAway_data() {
  QTest::addColumn<bool>("in_editor");
  QTest::newRow("an action refused") << false;
  QTest::newRow("a key refused in a cell") << true;
}

void LibraryLibrarianTest::escapePutsARefusalAway() {
  QFETCH(bool, in_editor);
  WindowOnSim s;
  LibraryWindow& w = *s.window;
  SlotTableView* table = w.controls().table;
  table->setFocus();
  if (in_editor) {
    table->SetCurrentSlot(3, SlotTableModel::kData);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "G");  // no hex digit
  } else {
    table->SelectRowRange(3, 1);
    w.controls().actionCopy->trigger();  // nothing read: nothing to copy
  }
  QVERIFY(w.statusIsError());
  QVERIFY(!w.statusMessage().isEmpty());
  // Key() sends to the widget that has the focus: the cell's editor in one row, the table in the
  // other. So one key press covers both ways, and in the editor's case it must also end the
  // editing.
  s.Key(Qt::Key_Escape);
  QVERIFY(!table->editing());
  QCOMPARE(w.statusMessage(), QString());
  QVERIFY(!w.statusIsError());
}

void LibraryLibrarianTest::tabIntoTheCollectionSelectsItsCurrentRow() {
  QTemporaryDir folder;
  const QString file = folder.filePath("sbirka.sqlite");
  {
    // The inner block closes the collection before the window opens the same file.
    auto c = collection::Collection::Open(file.toStdString());
    QVERIFY(c);
    QVERIFY(c->Add({{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, "GM zapnout", {}, {}, {}}));
  }
  // Stored before the window is made, so that its collection panel finds the file on starting.
  QSettings().setValue("collection/file", file);
  WindowOnSim s;
  QVERIFY(ReadAll(s));
  CollectionPanel& panel = s.window->collectionPanel();
  // The panel opens and lists the collection in its own time, so this polls until it is idle, open
  // and shows the one entry.
  QTRY_VERIFY(panel.idle() && panel.link().open() && panel.model().rowCount() == 1);
  // Slot 20 is the target of the Return pressed in the list further down; the table has to keep
  // this selection while the focus moves to the panel.
  s.window->controls().table->SelectRowRange(20, 1);
  QLineEdit* search = panel.controls().searchEdit;
  search->setFocus();
  QTRY_VERIFY(search->hasFocus());
  QTest::keyClick(search, Qt::Key_Tab);
  CollectionView* list = panel.controls().list;
  QTRY_VERIFY(list->hasFocus());
  // Row 0 is selected by the arrival of the focus alone, as nothing was clicked. Return then has a
  // message to put into the slot.
  QCOMPARE(list->SelectedRows(), std::vector<int>{0});
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(Cell(*s.window, 20, SlotTableModel::kData), QString("F0 7E 7F 09 01 F7"));
}

void LibraryLibrarianTest::meaningAndDataShowTheirTextsWhole() {
  WindowOnSim s;
  LibraryWindow& w = *s.window;
  SlotTableView* table = w.controls().table;
  QHeaderView* header = table->horizontalHeader();
  const QString eleven = "F0 41 10 42 12 40 00 7F 00 41 F7";
  QVERIFY(w.model().setData(w.model().index(4, SlotTableModel::kData), eleven, Qt::EditRole));
  QVERIFY(w.model().setData(w.model().index(5, SlotTableModel::kData), "F0 7E 01 09 01 F7", Qt::EditRole));
  const QString gm_on = Cell(w, 5, SlotTableModel::kMeaning);
  // The 01 in the text is the third byte of the message, F0 7E 01 09 01 F7.
  QCOMPARE(gm_on, QString("GM System On (zařízení 01)"));
  // The data cells have a font of their own, so their text is measured with the one the model
  // gives; the meaning is measured with the table's font.
  const QFont fixed = w.model().data(w.model().index(4, SlotTableModel::kData), Qt::FontRole).value<QFont>();
  // At the default size, with room for the item's margins.
  QVERIFY2(header->sectionSize(SlotTableModel::kData) > TextWidth(fixed, eleven) + 6,
           qPrintable(QString::number(header->sectionSize(SlotTableModel::kData))));
  QVERIFY(header->sectionSize(SlotTableModel::kMeaning) > TextWidth(table->font(), gm_on) + 6);
  // Whole, a text gives the table's own hint; cut short, it is its own tooltip.
  QCOMPARE(TipOver(table, 5, SlotTableModel::kMeaning), table->toolTip());
  // Half the width of the text cannot hold it, whatever font the platform gives, so the cell is
  // sure to cut it short.
  header->resizeSection(SlotTableModel::kMeaning, TextWidth(table->font(), gm_on) / 2);
  QCOMPARE(TipOver(table, 5, SlotTableModel::kMeaning), gm_on);
}

QTEST_MAIN(LibraryLibrarianTest)
#include "library_librarian_test.moc"

// The slot table by banks and the device beside it: bank headers and
// bank/slot labels, a bank read or written touching its 8 slots alone (in
// each reply style), the device's value of a changed cell in its tooltip and
// the side column, the three values of a compared cell, and putting cells
// back as the device holds them, undoably.

#include <QFile>
#include <QtTest>

#include <algorithm>

#include "knihovna/bank_texts.h"
#include "knihovna/collection_mime.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/slot_table_view.h"
#include "knihovna/slot_text.h"
#include "knihovna_fixture.h"
#include "ui_library_window.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;

namespace {

std::vector<int> Range(int first, int count) {
  std::vector<int> r(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) r[static_cast<std::size_t>(k)] = first + k;
  return r;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The bank headers' command lines among lines.
std::vector<std::string> BankSelects(const std::vector<std::string>& lines) {
  std::vector<std::string> selects;
  for (int b = 0; b < kSlotCount / kSlotsPerBank; ++b) {
    const std::string select = Line(CommandLine::BankSelect(b));
    for (const std::string& l : lines)
      if (l == select) selects.push_back(l);
  }
  return selects;
}

bool ReadAll(WindowOnSim& s) {
  if (!s.ConnectByKey()) return false;
  s.Key(Qt::Key_F5);
  return s.AwaitIdle();
}

}  // namespace

class LibraryBanksTest : public QObject {
  Q_OBJECT

 private slots:
  void banksHaveHeadersAndLabels();
  void aBankHeaderSelectsCollapsesAndFilters();
  void aDropOntoABankHeaderLandsOnItsFirstSlot();
  void aBankReadTouchesItsSlotsAlone_data() { AddStyleRows(); }
  void aBankReadTouchesItsSlotsAlone();
  void aBankWriteTouchesItsSlotsAlone_data() { AddStyleRows(); }
  void aBankWriteTouchesItsSlotsAlone();
  void aChangedCellShowsTheDevicesValue_data() { AddStyleRows(); }
  void aChangedCellShowsTheDevicesValue();
  void aComparedCellShowsThreeValues();
  void revertByDeviceIsOneUndoableStep_data() { AddStyleRows(); }
  void revertByDeviceIsOneUndoableStep();
};

void LibraryBanksTest::banksHaveHeadersAndLabels() {
  WindowOnSim s;
  SlotTableView* table = s.window->controls().table;
  QCOMPARE(table->model()->rowCount(), kSlotCount + kSlotCount / kSlotsPerBank);
  for (int b = 0; b < kSlotCount / kSlotsPerBank; ++b) {
    const QModelIndex header = table->BankHeaderIndex(b);
    QCOMPARE(header.row(), b * (kSlotsPerBank + 1));
    QCOMPARE(header.data().toString(), "▾ " + Tr(text::kBankHeader, b, b * 8, b * 8 + 7));
    QCOMPARE(table->columnSpan(header.row(), 0), SlotTableModel::kColumnCount);
    QCOMPARE(table->PositionOf(header), -1);
    QCOMPARE(table->BankOf(header), b);
    // Its slots follow it, in order.
    QCOMPARE(table->ViewIndex(b * 8, 0).row(), header.row() + 1);
    QCOMPARE(table->ViewIndex(b * 8 + 7, 0).row(), header.row() + 8);
  }
  QCOMPARE(table->ShownSlots(), Range(0, kSlotCount));
  // The columns keep their names above the headers.
  QCOMPARE(table->model()->headerData(SlotTableModel::kPosition, Qt::Horizontal).toString(), Tr(text::kColumnPosition));
  QCOMPARE(table->model()->headerData(SlotTableModel::kDevice, Qt::Horizontal).toString(), Tr(text::kColumnDevice));
  QCOMPARE(Cell(*s.window, 29, SlotTableModel::kPosition), QString("29 · 3/5"));
  QCOMPARE(Cell(*s.window, 0, SlotTableModel::kPosition), QString("0 · 0/0"));
  QCOMPARE(Cell(*s.window, 63, SlotTableModel::kPosition), QString("63 · 7/7"));
  // A header counts its bank's changed slots, and forgets them on undo.
  QVERIFY(s.window->model().setData(s.window->model().index(26, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
  QCOMPARE(table->BankHeaderIndex(3).data().toString(), "▾ " + Tr(text::kBankHeaderChanged, 3, 24, 31, 1));
  s.window->undoStack().undo();
  QCOMPARE(table->BankHeaderIndex(3).data().toString(), "▾ " + Tr(text::kBankHeader, 3, 24, 31));
}

void LibraryBanksTest::aBankHeaderSelectsCollapsesAndFilters() {
  WindowOnSim s;
  QVERIFY(ReadAll(s));
  auto& c = s.window->controls();
  SlotTableView* table = c.table;
  table->setFocus();
  // A click on the header selects the bank's slots.
  const QRect header = table->visualRect(table->BankHeaderIndex(3));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, header.center());
  QCOMPARE(table->SelectedRows(), Range(24, 8));
  QCOMPARE(table->CurrentBank(), 3);

  // Left collapses it, Right brings it back; the header stays current.
  s.Key(Qt::Key_Left);
  QVERIFY(table->bankCollapsed(3));
  QVERIFY(table->BankHeaderIndex(3).data().toString().startsWith("▸ "));
  std::vector<int> without_bank = Range(0, 24);
  for (int p = 32; p < kSlotCount; ++p) without_bank.push_back(p);
  QCOMPARE(table->ShownSlots(), without_bank);
  QCOMPARE(table->currentIndex(), table->BankHeaderIndex(3));
  // A collapsed bank's header selected stands for its slots.
  table->selectionModel()->select(table->BankHeaderIndex(3),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCOMPARE(table->SelectedRows(), Range(24, 8));
  s.Key(Qt::Key_Right);
  QVERIFY(!table->bankCollapsed(3));
  QCOMPARE(table->ShownSlots(), Range(0, kSlotCount));
  // Space and a double-click toggle.
  s.Key(Qt::Key_Space);
  QVERIFY(table->bankCollapsed(3));
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                     table->visualRect(table->BankHeaderIndex(3)).center());
  QVERIFY(!table->bankCollapsed(3));

  // Filtered, a bank shows its header while one of its slots shows; the
  // simulator's slot 1 alone holds "Hlasitost max".
  c.filterEdit->setText("hlasitost");
  QCOMPARE(table->model()->rowCount(), 2);
  QCOMPARE(table->BankHeaderIndex(0).row(), 0);
  QVERIFY(!table->BankHeaderIndex(1).isValid());
  QCOMPARE(table->columnSpan(0, 0), SlotTableModel::kColumnCount);
  // The header selected stands for the slots shown under it, not the bank's hidden ones.
  table->selectionModel()->select(table->BankHeaderIndex(0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCOMPARE(table->SelectedRows(), std::vector<int>{1});
  // Its slot made to match no more, the header goes with it.
  QVERIFY(s.window->model().setData(s.window->model().index(1, SlotTableModel::kDescription), "Jiný", Qt::EditRole));
  QCOMPARE(table->model()->rowCount(), 0);
  c.filterEdit->clear();
  QCOMPARE(table->model()->rowCount(), kSlotCount + 8);
  for (int b = 0; b < 8; ++b) QCOMPARE(table->columnSpan(table->BankHeaderIndex(b).row(), 0), SlotTableModel::kColumnCount);
}

void LibraryBanksTest::aDropOntoABankHeaderLandsOnItsFirstSlot() {
  WindowOnSim s;
  SlotTableView* table = s.window->controls().table;
  QSignalSpy dropped(table, &SlotTableView::MessagesDropped);
  QMimeData data;
  PutMessages(data, {{Message{0xF0, 0x43, 0x10, 0xF7}, "Sbor"}});
  const QPoint at = table->visualRect(table->BankHeaderIndex(2)).center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &move);
  QVERIFY(move.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &drop);
  QCOMPARE(dropped.count(), 1);
  QCOMPARE(dropped.at(0).at(0).toInt(), 16);
}

void LibraryBanksTest::aBankReadTouchesItsSlotsAlone() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());
  SlotTableView* table = s.window->controls().table;
  table->setFocus();
  table->SetCurrentSlot(29, SlotTableModel::kDescription);
  s.device->ClearRecord();
  s.Key(Qt::Key_F5, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  std::vector<std::string> expected;
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotRow& r = s.window->model().row(p);
    QCOMPARE(r.device.has_value(), p >= 24 && p < 32);
    if (r.device) Append(expected, ReadLines(p, r.device->message.size()));
  }
  QCOMPARE(s.device->Lines(), expected);
  QCOMPARE(s.window->statusMessage(), Tr(text::kReadDone, 8));
  // From the bank's header, the same bank, whatever the filter hides.
  s.window->controls().filterEdit->setText("nic takového");
  s.window->controls().filterEdit->clear();
  table->setCurrentIndex(table->BankHeaderIndex(6));
  s.device->ClearRecord();
  s.Key(Qt::Key_F5, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(BankSelects(s.device->Lines()), std::vector<std::string>(8, Line(CommandLine::BankSelect(6))));
  for (int p = 48; p < 56; ++p) QVERIFY(s.window->model().row(p).device);
}

void LibraryBanksTest::aBankWriteTouchesItsSlotsAlone() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(ReadAll(s));
  auto& model = s.window->model();
  for (const int p : {23, 25, 26, 32})
    QVERIFY(model.setData(model.index(p, SlotTableModel::kData), "F0 43 10 F7", Qt::EditRole));
  const auto before = s.device->MemorySnapshot();
  SlotTableView* table = s.window->controls().table;
  table->setFocus();
  table->SetCurrentSlot(26, SlotTableModel::kDescription);
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());

  // Each bank-select is bank 3's; only slots 25 and 26 changed there.
  const auto lines = s.device->Lines();
  QVERIFY(!lines.empty());
  QCOMPARE(BankSelects(lines), std::vector<std::string>(BankSelects(lines).size(), Line(CommandLine::BankSelect(3))));
  const auto after = s.device->MemorySnapshot();
  for (int b = 0; b < 8; ++b)
    if (b != 3) QCOMPARE(after[static_cast<std::size_t>(b)], before[static_cast<std::size_t>(b)]);
  for (int p = 0; p < kSlotCount; ++p) {
    const SlotState state = StateOf(model.row(p));
    if (p == 25 || p == 26) {
      QCOMPARE(state, SlotState::kWritten);
      QCOMPARE(model.row(p).device->message, (Message{0xF0, 0x43, 0x10, 0xF7}));
    } else {
      QCOMPARE(state, p == 23 || p == 32 ? SlotState::kChanged : SlotState::kRead);
    }
  }
  // Nothing changed in the bank any more: said so, nothing sent.
  s.device->ClearRecord();
  s.Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(s.AwaitIdle());
  QVERIFY(s.device->Lines().empty());
  QCOMPARE(s.window->statusMessage(), Tr(text::kBankNothingToWrite, 3));
}

void LibraryBanksTest::aChangedCellShowsTheDevicesValue() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  auto& model = s.window->model();
  // Never read: the device's value is not known, and said so.
  QVERIFY(model.setData(model.index(5, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
  QCOMPARE(Cell(*s.window, 5, SlotTableModel::kDevice), Tr(text::kStateNotRead));
  QCOMPARE(Cell(*s.window, 5, SlotTableModel::kData, Qt::ToolTipRole), Tr(text::kDeviceValue, Tr(text::kStateNotRead)));
  s.window->undoStack().undo();
  QVERIFY(ReadAll(s));

  const QString held = "F0 41 10 42 12 40 00 7F 00 41 F7";  // the simulator's slot 2
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kData), held);
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDevice), QString());
  QVERIFY(model.data(model.index(2, SlotTableModel::kData), Qt::ToolTipRole).isNull());
  // The column shows while some cell differs, and only then.
  SlotTableView* table = s.window->controls().table;
  QVERIFY(table->isColumnHidden(SlotTableModel::kDevice));
  QVERIFY(model.setData(model.index(2, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
  QVERIFY(!table->isColumnHidden(SlotTableModel::kDevice));
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kData, Qt::ToolTipRole), Tr(text::kDeviceValue, held));
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDevice), held);
  QVERIFY(model.data(model.index(2, SlotTableModel::kDescription), Qt::ToolTipRole).isNull());
  QVERIFY(model.setData(model.index(2, SlotTableModel::kDescription), "Nový", Qt::EditRole));
  const QString name = Tr(text::kQuoted, "Žluťoučký kůň");
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDescription, Qt::ToolTipRole), Tr(text::kDeviceValue, name));
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDevice), Tr(text::kDeviceBoth, name, held));
  // Written, the table is what the device holds: nothing beside it.
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(s.AwaitIdle());
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDevice), QString());
  QVERIFY(model.data(model.index(2, SlotTableModel::kData), Qt::ToolTipRole).isNull());
  QVERIFY(table->isColumnHidden(SlotTableModel::kDevice));
}

void LibraryBanksTest::aComparedCellShowsThreeValues() {
  WindowOnSim s;
  QVERIFY(ReadAll(s));
  auto& model = s.window->model();
  // The simulator's slot 0 holds F0 7E 7F 09 01 F7; the file's first message goes there.
  QVERIFY(model.setData(model.index(0, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
  const QString path = s.folder.filePath("jiny.syx");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromHex("F002F7F07E7F0901F7"));
  f.close();
  QVERIFY(s.window->CompareWithFile(path));
  QCOMPARE(Cell(*s.window, 0, SlotTableModel::kData, Qt::ToolTipRole),
           Tr(text::kDeviceValue, "F0 7E 7F 09 01 F7") + '\n' + Tr(text::kTableValue, "F0 01 F7") + '\n' +
               Tr(text::kFileValue, "F0 02 F7"));
  // Slot 1 differs from the file, not from the device.
  const QString one = Cell(*s.window, 1, SlotTableModel::kData);
  QCOMPARE(Cell(*s.window, 1, SlotTableModel::kData, Qt::ToolTipRole),
           Tr(text::kDeviceValue, one) + '\n' + Tr(text::kTableValue, one) + '\n' +
               Tr(text::kFileValue, "F0 7E 7F 09 01 F7"));
  // Made equal to the file, the cell gives the device's value alone.
  QVERIFY(model.setData(model.index(0, SlotTableModel::kData), "F0 02 F7", Qt::EditRole));
  QCOMPARE(Cell(*s.window, 0, SlotTableModel::kData, Qt::ToolTipRole), Tr(text::kDeviceValue, "F0 7E 7F 09 01 F7"));
}

void LibraryBanksTest::revertByDeviceIsOneUndoableStep() {
  QFETCH(int, style);
  WindowOnSim s(InStyle(style));
  QVERIFY(s.ConnectByKey());
  auto& model = s.window->model();
  SlotTableView* table = s.window->controls().table;
  table->setFocus();
  // Not read yet: nothing to go back to, and said which.
  QVERIFY(model.setData(model.index(40, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
  table->SelectRowRange(40, 1);
  const int steps = s.window->undoStack().count();
  s.Key(Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(s.window->undoStack().count(), steps);
  QCOMPARE(s.window->statusMessage(), Tr(text::kRevertUnknown, "40"));
  s.Key(Qt::Key_F5);
  QVERIFY(s.AwaitIdle());

  const SlotImage held = *model.row(2).device;
  QVERIFY(model.setData(model.index(2, SlotTableModel::kDescription), "Nový", Qt::EditRole));
  QVERIFY(model.setData(model.index(2, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
  // The data cell current: the data alone goes back.
  table->SetCurrentSlot(2, SlotTableModel::kData);
  s.Key(Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(*model.row(2).cells.message, held.message);
  QVERIFY(!MessageChanged(model.row(2)));
  QVERIFY(DescriptionChanged(model.row(2)));
  QCOMPARE(s.window->undoStack().undoText(), Tr(text::kRevertCell, Tr(text::kRevertData), 2));
  QCOMPARE(s.window->statusMessage(), Tr(text::kReverted, 1));
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kData), QString("F0 01 F7"));

  // Two slots selected: both whole, one step; slot 3 held nothing else, slot 40 is read now.
  table->SelectRowRange(2, 2);
  table->selectionModel()->select(table->ViewIndex(40, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  s.Key(Qt::Key_R, Qt::ControlModifier);
  for (const int p : {2, 3, 40}) QVERIFY(!Changed(model.row(p)));
  QCOMPARE(Shown(model.row(2)), CellsOf(held));
  QCOMPARE(s.window->undoStack().undoText(), Tr(text::kRevertSlots));
  QCOMPARE(s.window->statusMessage(), Tr(text::kReverted, 2));
  s.Key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kDescription), QString("Nový"));
  QCOMPARE(Cell(*s.window, 2, SlotTableModel::kData), QString("F0 01 F7"));
  QCOMPARE(Cell(*s.window, 40, SlotTableModel::kData), QString("F0 01 F7"));
  s.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(!Changed(model.row(2)));
  // Nothing differs: said, nothing pushed.
  const int now = s.window->undoStack().count();
  s.Key(Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(s.window->undoStack().count(), now);
  QCOMPARE(s.window->statusMessage(), Tr(text::kRevertNothing));
}

QTEST_MAIN(LibraryBanksTest)
#include "library_banks_test.moc"

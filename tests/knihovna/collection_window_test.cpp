// The library window's collection on a real SQLite file of each test's own:
// the Sbírka panel's search (never holding up the window), messages dragged
// onto slot rows and slots dragged onto the panel, rename, tags and delete
// with undo, sets opened into the table as edits and compared with it, and
// collection files the window must not write (damaged, newer, read-only);
// files imported by Sbírka → Importovat… and by a drop, said as the
// companion says them, with progress and a stop; the list following another
// program's changes of the file; the search in the meaning text.
// Drags are given to the views as a drag from elsewhere would give them:
// enter, move, drop.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <tuple>

#include "core/cp1250.h"
#include "knihovna/collection_api.h"
#include "knihovna/collection_import.h"
#include "knihovna/collection_mime.h"
#include "knihovna/collection_panel.h"
#include "knihovna/collection_texts.h"
#include "knihovna/display_text.h"
#include "knihovna/import_chooser.h"
#include "knihovna/library_texts.h"
#include "knihovna/slot_table_view.h"
#include "knihovna/slot_text.h"
#include "knihovna_fixture.h"
#include "ui_collection_panel.h"
#include "ui_library_window.h"
#include "wording/messages.h"
#include "wording/sysex_meaning_text.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;

namespace {

Message Bytes(std::initializer_list<int> values) {
  Message m;
  for (const int v : values) m.push_back(static_cast<std::uint8_t>(v));
  return m;
}

// A description field: the text, then spaces to 16.
std::string Field(const std::string& text) { return text + std::string(kDescriptionLength - text.size(), ' '); }

collection::Collection Open(const QString& path) {
  auto c = collection::Collection::Open(path.toStdString());
  if (!c) qFatal("collection %s: %s", qPrintable(path), c.error().detail.c_str());
  return std::move(c).value();
}

collection::NewMessage Kept(Message bytes, std::string name, std::vector<std::string> tags = {},
                            std::string note = {}) {
  return {std::move(bytes), std::move(name), std::move(tags), std::move(note), {}};
}

void Fill(const QString& path, const std::vector<collection::NewMessage>& messages) {
  auto c = Open(path);
  for (const auto& m : messages)
    if (auto added = c.Add(m); !added) qFatal("add: %s", added.error().detail.c_str());
}

// What the file holds now, through a connection of the test's own (as
// another program would see it).
std::vector<collection::Entry> Everything(const QString& path) {
  auto c = Open(path);
  auto all = c.Find({});
  if (!all) qFatal("find: %s", all.error().detail.c_str());
  return std::move(all).value();
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window on the simulator, its collection the file given (as the
// settings remember it).
struct WindowWithCollection {
  explicit WindowWithCollection(const QString& file, const sim::Faults& faults = {}) : path(file) {
    QSettings().setValue("collection/file", file);
    s = std::make_unique<WindowOnSim>(faults);
  }
  [[nodiscard]] CollectionPanel& panel() { return s->window->collectionPanel(); }
  [[nodiscard]] CollectionView* list() { return panel().controls().list; }
  [[nodiscard]] int shown() { return panel().model().rowCount(); }
  // Waits for the collection to be open and its list to have been filled.
  [[nodiscard]] bool AwaitList(int rows) {
    return QTest::qWaitFor([&] { return panel().idle() && panel().link().open() && shown() == rows; }, 5000);
  }
  void SelectInPanel(std::initializer_list<int> rows) {
    list()->setFocus();
    list()->clearSelection();
    for (const int r : rows)
      list()->selectionModel()->select(panel().model().index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  QString path;
  std::unique_ptr<WindowOnSim> s;
};

// A drag from elsewhere over view's point at, then dropped: the action the
// view took it with, IgnoreAction when it refused it.
Qt::DropAction DragOnto(QAbstractItemView* view, QPoint at, const QMimeData& data, Qt::DropActions offered) {
  QWidget* viewport = view->viewport();
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  if (!move.isAccepted()) return Qt::IgnoreAction;
  QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// The slot table's rows stand under bank headers: there, row is a slot's position.
QModelIndex RowIndex(QAbstractItemView* view, int row, int column) {
  if (const auto* table = qobject_cast<const SlotTableView*>(view)) return table->ViewIndex(row, column);
  return view->model()->index(row, column);
}

QPoint RowPoint(QAbstractItemView* view, int row) {
  const QModelIndex i = RowIndex(view, row, 1);
  view->scrollTo(i);
  return view->visualRect(i).center();
}

// What dragging the given rows of a view carries.
std::unique_ptr<QMimeData> DraggedRows(QAbstractItemView* view, std::initializer_list<int> rows) {
  QModelIndexList indexes;
  for (const int r : rows)
    for (int c = 0; c < view->model()->columnCount(); ++c) indexes << RowIndex(view, r, c);
  return std::unique_ptr<QMimeData>(view->model()->mimeData(indexes));
}

// Holds the collection's thread in a job until released, as a slow disk would.
struct HeldCollection {
  explicit HeldCollection(CollectionLink& link) {
    link.Run(
        [this](collection::Collection*) {
          std::unique_lock lock(mutex);
          held = true;
          changed.notify_all();
          changed.wait(lock, [this] { return released; });
          return 0;
        },
        [](int) {});
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return held; });
  }
  ~HeldCollection() { Release(); }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, released = false;
};

// Sets the file immutable (as root, whose rights pass over its mode) or
// takes the write right away (as anyone else); false when neither can be.
bool MakeUnwritable(const QString& path) {
  if (::geteuid() != 0) return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags |= FS_IMMUTABLE_FL;
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}
void MakeWritable(const QString& path) {
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
  if (fd >= 0) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
      flags &= ~FS_IMMUTABLE_FL;
      (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  (void)QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void SetUserVersion(const QString& path, int version) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) qFatal("sqlite3_open");
  const std::string sql = "PRAGMA user_version = " + std::to_string(version);
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) qFatal("user_version");
  sqlite3_close(db);
}

// What the companion's collection import says of paths imported into
// collection: its report line, and each line of its errors (without the
// program's name).
struct CompanionSaid {
  QString report;
  QStringList errors;
};

CompanionSaid CompanionImport(const QString& collection, const QStringList& paths) {
  QProcess companion;
  companion.start(QStringLiteral(PELIKOR_CLI),
                  QStringList{"collection", "--collection", collection, "import"} + paths);
  if (!companion.waitForFinished(60000)) qFatal("pelikor-cli collection import did not end");
  CompanionSaid said;
  said.report = QString::fromUtf8(companion.readAllStandardOutput()).trimmed();
  for (QString line : QString::fromUtf8(companion.readAllStandardError()).split('\n', Qt::SkipEmptyParts))
    said.errors << line.remove(QRegularExpression("^pelikor-cli: "));
  return said;
}

// What a collection keeps of each message an import gives it.
using KeptShape = std::tuple<Message, std::string, std::vector<std::string>, std::string>;
std::vector<KeptShape> Shapes(const QString& path) {
  std::vector<KeptShape> shapes;
  for (const auto& e : Everything(path)) shapes.emplace_back(e.bytes, e.name, e.tags, e.origin.file);
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

QByteArray Raw(const Message& m) {
  return QByteArray(reinterpret_cast<const char*>(m.data()), static_cast<qsizetype>(m.size()));
}

const Message kGmOn = Bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
const Message kYamaha = Bytes({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
const Message kRoland = Bytes({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});

}  // namespace

class CollectionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCoreApplication::setOrganizationName(QStringLiteral("pelikor")); }
  void init() { QSettings().clear(); }

  void searchAnswersWithoutHoldingUpTheWindow();
  void aMessageDraggedOntoARowIsAnUndoableEditWrittenByCtrlReturn();
  void slotsDraggedOntoThePanelAreAdded();
  void aFileDroppedOnThePanelNeverGoesIntoTheTable();
  void aDroppedMessagePassesTheEntryGate_data();
  void aDroppedMessagePassesTheEntryGate();
  void renameTagAndDeleteInPlaceWithUndo();
  void openSetEditsOnlyWhatDiffers_data() { AddStyleRows(); }
  void openSetEditsOnlyWhatDiffers();
  void saveAsSetNeedsEverySlot();
  void aFileTheWindowMustNotWriteIsLeftAlone_data();
  void aFileTheWindowMustNotWriteIsLeftAlone();
  void anotherFileIsRemembered();
  void importByTheMenuSaysWhatTheCompanionSays();
  void anImportShowsProgressAndStopsMidWay();
  void theListFollowsAnotherProgramsChanges();
  void theSearchFindsTheMeaning_data();
  void theSearchFindsTheMeaning();
};

void CollectionWindowTest::searchAnswersWithoutHoldingUpTheWindow() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  Fill(file, {Kept(kGmOn, "GM zapnout", {"univerzalni"}), Kept(kYamaha, "Reverb Hall", {"yamaha"}),
              Kept(kRoland, "Chorus", {"roland"}, "z banky GS")});
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(3));

  // By name, by tag, by note, by bytes.
  const auto search = [&](const QString& text) {
    w.panel().controls().searchEdit->setText(text);
    return QTest::qWaitFor([&] { return !w.panel().searching(); }, 5000);
  };
  QVERIFY(search("reverb"));
  QCOMPARE(w.shown(), 1);
  QCOMPARE(w.panel().model().entry(0).bytes, kYamaha);
  QVERIFY(search("roland"));
  QCOMPARE(w.panel().model().entry(0).bytes, kRoland);
  QVERIFY(search("banky"));
  QCOMPARE(w.panel().model().entry(0).bytes, kRoland);
  QVERIFY(search("7E 7F 09"));
  QCOMPARE(w.shown(), 1);
  QCOMPARE(w.panel().model().entry(0).bytes, kGmOn);
  // Each with what it means.
  const auto meaning = [&] {
    return w.panel().model().data(w.panel().model().index(0, CollectionModel::kMeaning), Qt::DisplayRole).toString();
  };
  QCOMPARE(meaning(), QString("GM System On"));
  QVERIFY(search("roland"));
  QCOMPARE(meaning(), QString("Roland"));
  QVERIFY(search("7E 7F 09"));

  // While the collection is slow to answer, the window goes on: the table
  // takes edits; the old list stays until the answer comes, and only the
  // newest of the searches typed meanwhile is shown.
  QSignalSpy finished(&w.panel(), &CollectionPanel::SearchFinished);
  {
    HeldCollection held(w.panel().link());
    w.panel().controls().searchEdit->setText("hall");
    w.panel().Search();
    w.panel().controls().searchEdit->setText("chorus");
    w.panel().Search();
    QVERIFY(w.panel().searching());
    w.s->window->model().setData(w.s->window->model().index(3, SlotTableModel::kDescription), "Živě", Qt::EditRole);
    QCOMPARE(Cell(*w.s->window, 3, SlotTableModel::kDescription), QString("Živě"));
    QCOMPARE(w.panel().model().entry(0).bytes, kGmOn);
    QCOMPARE(finished.count(), 0);
  }
  QTRY_VERIFY(!w.panel().searching());
  QCOMPARE(finished.count(), 1);
  QCOMPARE(w.shown(), 1);
  QCOMPARE(w.panel().model().entry(0).bytes, kRoland);

  // Another program adds one while the window is in the background: it is
  // listed once the window is in front again, and the selection stays.
  QVERIFY(search(""));
  QCOMPARE(w.shown(), 3);
  w.SelectInPanel({1});
  const Message selected = w.panel().SelectedEntries().front().bytes;
  Fill(file, {Kept(Bytes({0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}), "Play", {"MMC"})});
  QEvent front(QEvent::WindowActivate);
  QApplication::sendEvent(w.s->window.get(), &front);
  QVERIFY(w.AwaitList(4));
  QCOMPARE(w.panel().SelectedEntries().size(), std::size_t{1});
  QCOMPARE(w.panel().SelectedEntries().front().bytes, selected);

  // Ctrl+Shift+F goes to the search box from the table.
  w.s->window->controls().table->setFocus();
  w.s->Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.panel().controls().searchEdit));
}

void CollectionWindowTest::aMessageDraggedOntoARowIsAnUndoableEditWrittenByCtrlReturn() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  Fill(file, {Kept(kGmOn, "GM zapnout"), Kept(kYamaha, "Reverb Hall")});
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(2));
  LibraryWindow& win = *w.s->window;
  QVERIFY(w.s->ConnectByKey());
  w.s->Key(Qt::Key_F5);
  QVERIFY(w.s->AwaitIdle());

  // Both rows of the panel (newest first), onto slot 5: slots 5 and 6, one step.
  const auto dragged = DraggedRows(w.list(), {0, 1});
  const int steps = win.undoStack().count();
  QCOMPARE(DragOnto(win.controls().table, RowPoint(win.controls().table, 5), *dragged, Qt::CopyAction),
           Qt::CopyAction);
  QCOMPARE(win.undoStack().count(), steps + 1);
  const Message first = w.panel().model().entry(0).bytes, second = w.panel().model().entry(1).bytes;
  const auto name = [&](int row) { return QString::fromStdString(w.panel().model().entry(row).name); };
  QCOMPARE(Cell(win, 5, SlotTableModel::kDescription), name(0));
  QCOMPARE(Cell(win, 5, SlotTableModel::kData), QString::fromStdString(MessageText(first)));
  QCOMPARE(Cell(win, 6, SlotTableModel::kDescription), name(1));
  QCOMPARE(Cell(win, 6, SlotTableModel::kData), QString::fromStdString(MessageText(second)));
  QCOMPARE(Cell(win, 7, SlotTableModel::kData), QString("F0 F7"));
  // The collection records when each was used.
  const auto allUsed = [&] {
    const auto all = Everything(file);
    return std::all_of(all.begin(), all.end(), [](const collection::Entry& e) { return !e.last_used.empty(); });
  };
  QTRY_VERIFY(allUsed());
  // The table's Význam follows the message.
  QCOMPARE(Cell(win, 5, SlotTableModel::kMeaning), QString::fromStdString(wording::MeaningText(first)));
  QVERIFY(!Cell(win, 5, SlotTableModel::kMeaning).isEmpty());
  QCOMPARE(Cell(win, 7, SlotTableModel::kMeaning), QString());

  win.undoStack().undo();
  QCOMPARE(Cell(win, 5, SlotTableModel::kData), QString("F0 F7"));
  QCOMPARE(Cell(win, 6, SlotTableModel::kDescription), QString());
  win.undoStack().redo();
  QCOMPARE(Cell(win, 6, SlotTableModel::kData), QString::fromStdString(MessageText(second)));

  // Ctrl+Return writes them, as any edit.
  w.s->Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(w.s->AwaitIdle());
  const auto memory = w.s->device->MemorySnapshot();
  const auto slot = [&](int p) {
    const auto& bank = memory[static_cast<std::size_t>(p / kSlotsPerBank)];
    const auto base = static_cast<std::size_t>(p % kSlotsPerBank) * kSlotSize;
    return std::string(bank.begin() + static_cast<std::ptrdiff_t>(base),
                       bank.begin() + static_cast<std::ptrdiff_t>(base + kSlotSize));
  };
  QCOMPARE(slot(5).substr(0, kDescriptionLength), Field(w.panel().model().entry(0).name));
  QCOMPARE(slot(6).substr(kMessageOffset, second.size()), std::string(second.begin(), second.end()));

  // Onto the last row, two messages: the one that fits goes in, and that is said.
  QCOMPARE(DragOnto(win.controls().table, RowPoint(win.controls().table, 63), *dragged, Qt::CopyAction),
           Qt::CopyAction);
  QCOMPARE(Cell(win, 63, SlotTableModel::kData), QString::fromStdString(MessageText(first)));
  QVERIFY(win.statusMessage().contains(Tr(text::kCollDropCut, 1)));

  // With the table filtered, the row dropped on is still the slot shown there.
  const QString first_slot = Cell(win, 0, SlotTableModel::kData);
  win.model().setData(win.model().index(20, SlotTableModel::kDescription), "Jediný", Qt::EditRole);
  win.controls().filterEdit->setText("Jediný");
  QTRY_COMPARE(win.controls().table->ShownSlots(), std::vector<int>{20});
  QCOMPARE(DragOnto(win.controls().table, RowPoint(win.controls().table, 20), *dragged, Qt::CopyAction),
           Qt::CopyAction);
  QCOMPARE(Cell(win, 20, SlotTableModel::kData), QString::fromStdString(MessageText(first)));
  QCOMPARE(Cell(win, 21, SlotTableModel::kData), QString::fromStdString(MessageText(second)));
  QCOMPARE(Cell(win, 0, SlotTableModel::kData), first_slot);
  win.controls().filterEdit->clear();
  QTRY_COMPARE(win.controls().table->ShownSlots().size(), std::size_t{kSlotCount});

  // From the keyboard: Enter in the panel puts its selection into the
  // table's selected slot, as a drag there would.
  win.controls().table->SelectRowRange(30, 1);
  w.SelectInPanel({1});
  QTest::keyClick(w.list(), Qt::Key_Return);
  QCOMPARE(Cell(win, 30, SlotTableModel::kData), QString::fromStdString(MessageText(second)));
  QCOMPARE(Cell(win, 31, SlotTableModel::kData), QString("F0 F7"));

  // Anything else dragged in from outside is refused, and changes nothing.
  QMimeData text;
  text.setText("F0 43 F7");
  QCOMPARE(DragOnto(win.controls().table, RowPoint(win.controls().table, 10), text, Qt::CopyAction),
           Qt::IgnoreAction);
  QCOMPARE(Cell(win, 10, SlotTableModel::kData), QString("F0 F7"));
}

// Files dropped on the Sbírka panel are the collection's: they are imported
// into it, with a summary naming the file that could not be read, and the
// window behind does not open them over the table's slots.
void CollectionWindowTest::aFileDroppedOnThePanelNeverGoesIntoTheTable() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  Fill(file, {Kept(kGmOn, "GM zapnout")});
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(1));
  // The companion's import of the same, into a copy of the same collection.
  const QString copy = dir.filePath("kopie.sqlite");
  QVERIFY(QFile::copy(file, copy));
  // A new message and one the collection holds; a message without its F7.
  WriteFile(dir.filePath("banka.syx"), QByteArray("\xF0\x43\x01\xF7", 4) + Raw(kGmOn));
  WriteFile(dir.filePath("vadny.syx"), QByteArray("\xF0\x41\x10\x42", 4));
  const CompanionSaid companion = CompanionImport(copy, {dir.filePath("banka.syx"), dir.filePath("vadny.syx")});
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dir.filePath("banka.syx")), QUrl::fromLocalFile(dir.filePath("vadny.syx"))});
  QCOMPARE(DragOnto(w.list(), w.list()->viewport()->rect().center(), data, Qt::CopyAction), Qt::CopyAction);
  QVERIFY(w.AwaitList(2));

  std::vector<Message> kept;
  for (const auto& e : Everything(file)) kept.push_back(e.bytes);
  std::sort(kept.begin(), kept.end());
  QCOMPARE(kept, (std::vector<Message>{Bytes({0xF0, 0x43, 0x01, 0xF7}), kGmOn}));
  LibraryWindow& win = *w.s->window;
  QTRY_VERIFY(!w.panel().importing());
  const QString said = win.statusMessage();
  QVERIFY2(said.startsWith(companion.report), qPrintable(said + " / " + companion.report));
  QCOMPARE(companion.errors.size(), 1);
  QVERIFY2(said.contains(companion.errors.front()), qPrintable(said));
  QVERIFY2(said.contains(dir.filePath("vadny.syx")) && !said.contains("banka.syx"), qPrintable(said));
  QCOMPARE(Shapes(file), Shapes(copy));
  // The table untouched.
  for (int row = 0; row < kSlotCount; ++row)
    QCOMPARE(win.model().data(win.model().index(row, SlotTableModel::kData), Qt::DisplayRole).toString(), QString());
  QVERIFY(win.undoStack().count() == 0);
}

// What the collection (or another program's drag) offers is held to the
// entry gate: a message a slot cannot hold is not put in and is named; a
// name that cannot be a description leaves the slot's own, said.
struct DropCase {
  std::vector<DraggedMessage> dropped;  // onto slot 5
  std::vector<bool> taken;              // for each: its message went in
  std::vector<bool> name_kept;          // for each taken: the slot kept its description
};

const std::map<std::string, DropCase>& DropCases() {
  Message twenty{0xF0};
  twenty.resize(19, 0x01);
  twenty.push_back(0xF7);
  static const std::map<std::string, DropCase> cases = {
      {"good", {{{Bytes({0xF0, 0x43, 0x01, 0xF7}), "Dobry"}}, {true}, {false}}},
      {"20 bytes", {{{twenty, "Dlouha"}}, {false}, {false}}},
      {"no F7", {{{Bytes({0xF0, 0x43, 0x01}), "Bez konce"}}, {false}, {false}}},
      {"byte above 7F", {{{Bytes({0xF0, 0x43, 0x81, 0xF7}), "Vysoky bajt"}}, {false}, {false}}},
      {"name of 17", {{{Bytes({0xF0, 0x43, 0x02, 0xF7}), "Sedmnact znaku!!!"}}, {true}, {true}}},
      {"control in name", {{{Bytes({0xF0, 0x43, 0x03, 0xF7}), "Tab\there"}}, {true}, {true}}},
      {"good, bad, good",
       {{{Bytes({0xF0, 0x43, 0x01, 0xF7}), "Prvni"}, {Bytes({0xF0, 0x43}), "Spatna"}, {kGmOn, "Treti"}},
        {true, false, true},
        {false, false, false}}},
  };
  return cases;
}

void CollectionWindowTest::aDroppedMessagePassesTheEntryGate_data() {
  QTest::addColumn<QString>("name");
  for (const auto& [name, c] : DropCases()) QTest::newRow(name.c_str()) << QString::fromStdString(name);
}

void CollectionWindowTest::aDroppedMessagePassesTheEntryGate() {
  QFETCH(QString, name);
  const DropCase& c = DropCases().at(name.toStdString());
  QTemporaryDir dir;
  WindowWithCollection w(dir.filePath("sbirka.sqlite"));
  QVERIFY(w.AwaitList(0));
  LibraryWindow& win = *w.s->window;
  QVERIFY(w.s->ConnectByKey());
  w.s->Key(Qt::Key_F5);
  QVERIFY(w.s->AwaitIdle());
  for (int row = 5; row < 8; ++row)
    QVERIFY(win.model().setData(win.model().index(row, SlotTableModel::kDescription), "Stary", Qt::EditRole));
  const int steps = win.undoStack().count();

  QMimeData data;
  PutMessages(data, c.dropped);
  QCOMPARE(DragOnto(win.controls().table, RowPoint(win.controls().table, 5), data, Qt::CopyAction), Qt::CopyAction);
  const QString said = win.statusMessage();
  int taken = 0, refused = 0, kept = 0;
  for (std::size_t i = 0; i < c.dropped.size(); ++i) {
    const int row = 5 + static_cast<int>(i);
    const QString slot = QStringLiteral("Slot %1: ").arg(row);
    if (!c.taken[i]) {
      ++refused;
      QCOMPARE(Cell(win, row, SlotTableModel::kData), QString("F0 F7"));
      QCOMPARE(Cell(win, row, SlotTableModel::kDescription), QString("Stary"));
      QVERIFY2(said.contains(slot), qPrintable(said));
      continue;
    }
    ++taken;
    QCOMPARE(Cell(win, row, SlotTableModel::kData), QString::fromStdString(MessageText(c.dropped[i].bytes)));
    if (c.name_kept[i]) {
      ++kept;
      QCOMPARE(Cell(win, row, SlotTableModel::kDescription), QString("Stary"));
      QVERIFY2(said.contains(slot), qPrintable(said));
    } else {
      QCOMPARE(Cell(win, row, SlotTableModel::kDescription), QString::fromStdString(c.dropped[i].name));
      QVERIFY2(!said.contains(slot), qPrintable(said));
    }
  }
  QCOMPARE(win.undoStack().count(), steps + (taken > 0 ? 1 : 0));
  QVERIFY2(said.startsWith(taken > 0 ? Tr(text::kCollDropped, 5, taken) : Tr(text::kCollDropNone)), qPrintable(said));
  QCOMPARE(said.contains(Tr(text::kCollDropRefused, refused)), refused > 0);
  QCOMPARE(said.contains(Tr(text::kCollDropNameKept, kept)), kept > 0);
}

void CollectionWindowTest::slotsDraggedOntoThePanelAreAdded() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(0));
  LibraryWindow& win = *w.s->window;
  SlotTableModel& table = win.model();
  const auto type = [&](int row, const QString& description, const QString& data) {
    QVERIFY(table.setData(table.index(row, SlotTableModel::kDescription), description, Qt::EditRole));
    QVERIFY(table.setData(table.index(row, SlotTableModel::kData), data, Qt::EditRole));
  };
  QVERIFY(w.s->ConnectByKey());
  w.s->Key(Qt::Key_F5);
  QVERIFY(w.s->AwaitIdle());
  // Slot 2 written to the device; slot 3 only in the table; slot 4 the
  // blank F0 F7; slot 5 typed as well.
  type(2, "Reverb Hall", "F0 43 10 4C 00 00 7E 00 F7");
  w.s->Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(w.s->AwaitIdle());
  type(3, "Chorus", "F0 41 10 42 12 40 00 7F 00 41 F7");
  type(5, "GM", "F0 7E 7F 09 01 F7");

  const auto dragged = DraggedRows(win.controls().table, {2, 3, 4, 5});
  QCOMPARE(DragOnto(w.list(), w.list()->viewport()->rect().center(), *dragged, win.model().supportedDragActions()), Qt::CopyAction);
  QTRY_COMPARE(Everything(file).size(), std::size_t{3});
  QVERIFY(w.AwaitList(3));
  QCOMPARE(win.statusMessage(), Tr(text::kCollAdded, 3, 0) + ' ' + Tr(text::kCollSkipped, 1));
  // Taken as a copy: the table's rows stay.
  QCOMPARE(Cell(win, 2, SlotTableModel::kDescription), QString("Reverb Hall"));

  std::map<Message, collection::Entry> by_bytes;
  for (auto& e : Everything(file)) by_bytes[e.bytes] = e;
  const collection::Entry& written = by_bytes.at(kYamaha);
  QCOMPARE(written.name, std::string("Reverb Hall"));
  QCOMPARE(written.origin.kind, collection::OriginKind::kDeviceSlot);
  QCOMPARE(written.origin.position, 2);
  QVERIFY(!written.origin.when.empty());
  const collection::Entry& typed = by_bytes.at(kRoland);
  QCOMPARE(typed.origin.kind, collection::OriginKind::kLibraryTable);
  QCOMPARE(typed.origin.position, 3);
  QVERIFY(!typed.origin.when.empty());
  // The list's tooltip tells where each came from.
  const QModelIndex row_of_written = w.panel().model().index(w.panel().model().RowOf(kYamaha), CollectionModel::kName);
  QVERIFY(w.panel().model().data(row_of_written, Qt::ToolTipRole).toString().contains(
      Tr(text::kCollFromSlot, 2, QString::fromStdString(written.origin.when))));
  QVERIFY(by_bytes.count(kGmOn) == 1);

  // The same again: counted as kept already, nothing added, nothing to undo.
  const int steps = win.undoStack().count();
  QCOMPARE(DragOnto(w.list(), w.list()->viewport()->rect().center(), *dragged, win.model().supportedDragActions()), Qt::CopyAction);
  QTRY_COMPARE(win.statusMessage(), Tr(text::kCollAdded, 0, 3) + ' ' + Tr(text::kCollSkipped, 1));
  QCOMPARE(win.undoStack().count(), steps);

  // Undo takes the added ones out again; redo puts them back.
  win.undoStack().undo();
  QTRY_COMPARE(Everything(file).size(), std::size_t{0});
  QVERIFY(w.AwaitList(0));
  win.undoStack().redo();
  QTRY_COMPARE(Everything(file).size(), std::size_t{3});
}

void CollectionWindowTest::renameTagAndDeleteInPlaceWithUndo() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  Fill(file, {Kept(kYamaha, "Reverb", {"yamaha"}, "z CD")});
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(1));
  LibraryWindow& win = *w.s->window;
  const auto one = [&] {
    const auto all = Everything(file);
    return all.size() == 1 ? all.front() : collection::Entry{};
  };
  // Typed into the list's cell, as a user edits it (F2, text, Enter).
  const auto typeInto = [&](int column, const QString& typed) {
    w.list()->setFocus();
    w.list()->setCurrentIndex(w.panel().model().index(0, column));
    QTest::keyClick(w.list(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    TypeText(editor, typed);
    const QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the entry once the key press is over.
    QTRY_VERIFY(!open);
  };

  typeInto(CollectionModel::kName, "Síň Ž");
  QTRY_COMPARE(one().name, *Utf8ToCp1250("Síň Ž"));
  QTRY_COMPARE(w.panel().model().data(w.panel().model().index(0, CollectionModel::kName), Qt::DisplayRole).toString(),
               QString("Síň Ž"));
  typeInto(CollectionModel::kTags, " hall, yamaha ,, hall");
  QTRY_COMPARE(one().tags, (std::vector<std::string>{"hall", "yamaha"}));

  // A name that is no description is refused, said, and not sent.
  QTRY_VERIFY(w.panel().idle());
  const int steps = win.undoStack().count();
  typeInto(CollectionModel::kName, "Sedmnáct znaků...");
  QCOMPARE(w.panel().messageText(), Tr(ProblemText(EntryProblem::kDescriptionTooLong)));
  QCOMPARE(win.statusMessage(), w.panel().messageText());
  QCOMPARE(win.undoStack().count(), steps);

  win.undoStack().undo();
  QTRY_COMPARE(one().tags, std::vector<std::string>{"yamaha"});
  win.undoStack().undo();
  QTRY_COMPARE(one().name, std::string("Reverb"));
  win.undoStack().redo();
  QTRY_COMPARE(one().name, *Utf8ToCp1250("Síň Ž"));

  // Delete, from the keyboard; undo brings back its name, tags, note and origin.
  QVERIFY(w.AwaitList(1));
  const collection::Entry before = one();
  // The table's Delete (clearing its selected slots) stays the table's.
  win.controls().table->SelectRowRange(3, 1);
  w.SelectInPanel({0});
  QTest::keyClick(w.list(), Qt::Key_Delete);
  QTRY_COMPARE(Everything(file).size(), std::size_t{0});
  QVERIFY(!Changed(win.model().row(3)));
  QVERIFY(w.AwaitList(0));
  win.undoStack().undo();
  QTRY_COMPARE(Everything(file).size(), std::size_t{1});
  const collection::Entry after = one();
  QCOMPARE(after.bytes, before.bytes);
  QCOMPARE(after.name, before.name);
  QCOMPARE(after.tags, before.tags);
  QCOMPARE(after.note, std::string("z CD"));
  QCOMPARE(after.origin, before.origin);
  QVERIFY(w.AwaitList(1));
}

void CollectionWindowTest::openSetEditsOnlyWhatDiffers() {
  QFETCH(int, style);
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  WindowWithCollection w(file, InStyle(style));
  QVERIFY(w.AwaitList(0));
  LibraryWindow& win = *w.s->window;
  QVERIFY(w.s->ConnectByKey());
  w.s->Key(Qt::Key_F5);
  QVERIFY(w.s->AwaitIdle());

  // The set: the device as read, but for slot 1's description and slot 40's message.
  std::vector<SlotImage> images;
  for (int p = 0; p < kSlotCount; ++p) images.push_back(*win.model().row(p).device);
  images[1].description = Field("Živě");
  images[40].message = kGmOn;
  QVERIFY(Open(file).SaveSet("Koncert", images).ok());

  QSignalSpy applied(&win, &LibraryWindow::SetApplied);
  win.CompareWithSet("Koncert");
  QTRY_COMPARE(applied.count(), 1);
  QCOMPARE(win.statusMessage(), Tr(text::kCollSetDiffers, "Koncert", 2, 2));
  QVERIFY(win.model().comparing());

  const int steps = win.undoStack().count();
  win.OpenSet("Koncert");
  QTRY_COMPARE(applied.count(), 2);
  QCOMPARE(win.undoStack().count(), steps + 1);
  QCOMPARE(win.statusMessage(), Tr(text::kCollSetOpened, "Koncert", 2));
  for (int p = 0; p < kSlotCount; ++p) QCOMPARE(Changed(win.model().row(p)), p == 1 || p == 40);

  // Ctrl+Return writes just those two slots: one description cell, and of
  // slot 40 the message bytes that differ.
  w.s->device->ClearRecord();
  w.s->Key(Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(w.s->AwaitIdle());
  for (int p = 0; p < kSlotCount; ++p) {
    QCOMPARE(*win.model().row(p).device, images[static_cast<std::size_t>(p)]);
    QCOMPARE(StateOf(win.model().row(p)) == SlotState::kWritten, p == 1 || p == 40);
  }

  // A set that is not there is said, naming the file.
  win.OpenSet("Není");
  QTRY_VERIFY(win.statusMessage().contains(file));
}

void CollectionWindowTest::saveAsSetNeedsEverySlot() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(0));
  LibraryWindow& win = *w.s->window;

  // Before a read nothing of the device is known: refused, nothing saved.
  QVERIFY(!win.SaveAsSet("Prázdná"));
  QCOMPARE(win.statusMessage(), Tr(text::kCollSetUnknown, kSlotCount));

  QVERIFY(w.s->ConnectByKey());
  w.s->Key(Qt::Key_F5);
  QVERIFY(w.s->AwaitIdle());
  win.model().setData(win.model().index(7, SlotTableModel::kDescription), "Sólo", Qt::EditRole);
  QVERIFY(win.SaveAsSet("Večer"));
  QTRY_COMPARE(win.statusMessage(), Tr(text::kCollSetSaved, "Večer"));
  auto c = Open(file);
  auto sets = c.Sets();
  QVERIFY(sets);
  QCOMPARE(sets->size(), std::size_t{1});
  auto set = c.GetSet("Večer");
  QVERIFY(set);
  const auto placed = SetSlots(*set);
  QCOMPARE(placed.size(), std::size_t{kSlotCount});
  for (int p = 0; p < kSlotCount; ++p) QCOMPARE(placed[static_cast<std::size_t>(p)].cells, Shown(win.model().row(p)));
}

void CollectionWindowTest::aFileTheWindowMustNotWriteIsLeftAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("poškozený") << "corrupt";
  QTest::newRow("novější") << "newer";
  QTest::newRow("jen pro čtení") << "read-only";
}

void CollectionWindowTest::aFileTheWindowMustNotWriteIsLeftAlone() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  Fill(file, {Kept(kYamaha, "Reverb")});
  QString expected;
  if (kind == "corrupt") {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(0);
    f.write(QByteArray(100, 'x'));
    expected = Tr(text::kCollDisabled, Tr(wording::msg::kCollectionCorrupt, file));
  } else if (kind == "newer") {
    SetUserVersion(file, collection::kSchemaVersion + 1);
    expected = Tr(text::kCollDisabled, Tr(wording::msg::kCollectionNewer, file, collection::kSchemaVersion + 1, collection::kSchemaVersion));
  } else {
    if (!MakeUnwritable(file)) QSKIP("the file cannot be made unwritable here");
    expected = Tr(text::kCollReadOnly, file);
  }
  const struct Restore {
    QString path;
    ~Restore() { MakeWritable(path); }
  } restore{file};
  const QByteArray bytes = FileBytes(file);
  const QDateTime modified = QFileInfo(file).lastModified();

  WindowWithCollection w(file);
  LibraryWindow& win = *w.s->window;
  QTRY_COMPARE(w.panel().messageText(), expected);
  QCOMPARE(win.statusMessage(), expected);

  if (kind == "read-only") {
    // Searched and taken from, not changed: nothing can be typed into it or dropped onto it.
    QVERIFY(w.AwaitList(1));
    QVERIFY(w.panel().controls().contents->isEnabled());
    QVERIFY(!(w.panel().model().flags(w.panel().model().index(0, CollectionModel::kName)) & Qt::ItemIsEditable));
    SlotTableModel& table = win.model();
    QVERIFY(table.setData(table.index(2, SlotTableModel::kDescription), "Nový", Qt::EditRole));
    QVERIFY(table.setData(table.index(2, SlotTableModel::kData), "F0 01 F7", Qt::EditRole));
    const auto dragged = DraggedRows(win.controls().table, {2});
    QCOMPARE(DragOnto(w.list(), w.list()->viewport()->rect().center(), *dragged, win.model().supportedDragActions()),
             Qt::IgnoreAction);
    w.SelectInPanel({0});
    QTest::keyClick(w.list(), Qt::Key_Delete);
    QVERIFY(!win.SaveAsSet("Nic"));
    // Its messages still go onto the table.
    const auto out = DraggedRows(w.list(), {0});
    QCOMPARE(DragOnto(win.controls().table, RowPoint(win.controls().table, 9), *out, Qt::CopyAction), Qt::CopyAction);
    QCOMPARE(Cell(win, 9, SlotTableModel::kData), QString::fromStdString(MessageText(kYamaha)));
    QCOMPARE(w.shown(), 1);
  } else {
    QVERIFY(!w.panel().controls().contents->isEnabled());
    QCOMPARE(w.shown(), 0);
    QVERIFY(!win.SaveAsSet("Nic"));
  }
  // Let anything asked of the collection's thread finish before looking.
  QSignalSpy done(&w.panel(), &CollectionPanel::SearchFinished);
  w.panel().Search();
  if (kind == "read-only") QTRY_VERIFY(done.count() > 0);
  QCOMPARE(FileBytes(file), bytes);
  QCOMPARE(QFileInfo(file).lastModified(), modified);
  QVERIFY(!QFileInfo::exists(file + "-journal"));
}

void CollectionWindowTest::anotherFileIsRemembered() {
  QTemporaryDir dir;
  const QString first = dir.filePath("sbirka.sqlite"), second = dir.filePath("jina/druha.sqlite");
  Fill(first, {Kept(kYamaha, "Reverb")});
  {
    WindowWithCollection w(first);
    QVERIFY(w.AwaitList(1));
    w.s->window->OpenCollectionFile(second);
    QVERIFY(w.AwaitList(0));
    QCOMPARE(w.panel().link().path(), second);
    QVERIFY(QFileInfo::exists(second));
  }
  QCOMPARE(QSettings().value("collection/file").toString(), second);
  QCOMPARE(DefaultCollectionFile(), second);
  // Without a remembered one: the collection's default place.
  QSettings().remove("collection/file");
  QCOMPARE(DefaultCollectionFile(), QString::fromStdString(collection::DefaultCollectionPath()));
}

// Sbírka → Importovat… (Ctrl+I): a folder named in the chooser and Enter
// imports the folder, not just goes into it; what it keeps and says is what
// the companion keeps and says of the same folder.
void CollectionWindowTest::importByTheMenuSaysWhatTheCompanionSays() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite"), copy = dir.filePath("kopie.sqlite");
  Fill(file, {Kept(kGmOn, "GM zapnout")});
  QVERIFY(QFile::copy(file, copy));
  const QString folder = dir.filePath("Banky");
  Message seventeen{0xF0};
  seventeen.resize(16, 0x01);
  seventeen.push_back(0xF7);
  WriteFile(folder + "/Roland/JV/pady.syx", Raw(kRoland) + Raw(Bytes({0xF0, 0x41, 0x10, 0x01, 0xF7})));
  WriteFile(folder + "/Roland/gm.syx", Raw(kGmOn) + Raw(kYamaha));
  WriteFile(folder + "/dlouha.syx", Raw(seventeen));
  WriteFile(folder + "/vadny.syx", QByteArray("\xF0\x43\x10", 3));
  WriteFile(folder + "/poznamky.txt", "není SysEx");
  const CompanionSaid companion = CompanionImport(copy, {folder});

  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(1));
  LibraryWindow& win = *w.s->window;
  QSignalSpy finished(&w.panel(), &CollectionPanel::ImportFinished);
  QSignalSpy progressed(&w.panel(), &CollectionPanel::ImportProgressed);
  QVERIFY(win.controls().menuCollection->actions().contains(w.panel().controls().actionImport));
  win.controls().table->setFocus();
  w.s->Key(Qt::Key_I, Qt::ControlModifier);
  ImportChooser* chooser = nullptr;
  QTRY_VERIFY((chooser = win.findChild<ImportChooser*>()) && chooser->isVisible());
  auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(name);
  name->setText(folder);
  // A folder typed is imported, and the button says so.
  auto* buttons = chooser->findChild<QDialogButtonBox*>();
  QVERIFY(buttons);
  QStringList accepting;
  for (QAbstractButton* b : buttons->buttons())
    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accepting << b->text();
  QCOMPARE(accepting, QStringList{Tr(text::kCollImportAccept)});
  QTest::keyClick(name, Qt::Key_Return);
  QTRY_COMPARE(finished.count(), 1);
  QVERIFY(w.AwaitList(static_cast<int>(Shapes(copy).size())));

  QCOMPARE(Shapes(file), Shapes(copy));
  const QString said = finished.front().at(0).toString();
  QCOMPARE(win.statusMessage(), said);
  QCOMPARE(w.panel().messageText(), said);
  QVERIFY2(said.startsWith(companion.report), qPrintable(said + " / " + companion.report));
  QCOMPARE(companion.errors.size(), 1);
  QVERIFY2(said.contains(companion.errors.front()), qPrintable(said));
  QVERIFY(finished.front().at(1).toBool());  // a file could not be read
  // The files read and messages added were shown as they went, never more
  // than at the end.
  QVERIFY(progressed.count() >= 1);
  for (const auto& p : progressed) QVERIFY(p.at(0).toInt() >= 1 && p.at(0).toInt() <= 4 && p.at(1).toInt() <= 4);
  QVERIFY(!w.panel().controls().importBar->isVisible());
  QVERIFY(!w.panel().controls().actionStopImport->isEnabled());
  // The chooser opens where it was left.
  QTRY_VERIFY(!win.findChild<ImportChooser*>());
  w.s->Key(Qt::Key_I, Qt::ControlModifier);
  QTRY_VERIFY((chooser = win.findChild<ImportChooser*>()) && chooser->isVisible());
  QCOMPARE(chooser->directory().absolutePath(), QDir(dir.path()).absolutePath());
  chooser->reject();
}

// A long import goes on beside the window; Zastavit import ends it after the
// file under way: the files read so far are kept whole and said, the rest
// not read. Another import meanwhile is refused with the reason.
void CollectionWindowTest::anImportShowsProgressAndStopsMidWay() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(0));
  LibraryWindow& win = *w.s->window;
  // A message each, in four folders: many commits' worth, so that the first
  // progress (told once a commit is in) comes long before the end.
  constexpr int kFiles = 8000;
  const QString folder = dir.filePath("Archiv");
  for (int i = 0; i < kFiles; ++i)
    WriteFile(QStringLiteral("%1/%2/z%3.syx").arg(folder).arg(i % 4).arg(i, 4, 10, QChar('0')),
              Raw(Bytes({0xF0, 0x43, i >> 7, i & 0x7F, 0xF7})));

  QSignalSpy finished(&w.panel(), &CollectionPanel::ImportFinished);
  QAction* stop = w.panel().controls().actionStopImport;
  bool stopped_at_first = false;
  QString shown_then;
  connect(&w.panel(), &CollectionPanel::ImportProgressed, &w.panel(), [&] {
    if (stopped_at_first) return;
    stopped_at_first = true;
    shown_then = w.panel().messageText();
    QVERIFY(w.panel().controls().importBar->isVisible());
    QVERIFY(stop->isEnabled());
    // The window takes edits meanwhile; a second import is refused.
    QVERIFY(win.model().setData(win.model().index(3, SlotTableModel::kDescription), "Mezitím", Qt::EditRole));
    QMimeData more;
    more.setUrls({QUrl::fromLocalFile(folder)});
    QCOMPARE(DragOnto(w.list(), w.list()->viewport()->rect().center(), more, Qt::CopyAction), Qt::CopyAction);
    QCOMPARE(win.statusMessage(), Tr(text::kCollImportBusy));
    stop->trigger();
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder)});
  QCOMPARE(DragOnto(w.list(), w.list()->viewport()->rect().center(), data, Qt::CopyAction), Qt::CopyAction);
  QVERIFY(w.panel().importing());
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  QVERIFY(stopped_at_first);
  QVERIFY2(shown_then.startsWith(Tr(text::kCollImportProgress, 0, 0).section(':', 0, 0)), qPrintable(shown_then));

  const QString said = finished.front().at(0).toString();
  QVERIFY2(said.endsWith(Tr(wording::msg::kImportStopped)), qPrintable(said));
  QVERIFY(!finished.front().at(1).toBool());
  const std::size_t kept = Everything(file).size();
  QVERIFY2(kept > 0 && kept < std::size_t{kFiles}, qPrintable(QString::number(kept)));
  // The counts said are what was kept.
  collection::ImportReport counted;
  counted.counts.files_done = static_cast<int>(kept);
  counted.counts.added = static_cast<int>(kept);
  counted.stopped = true;
  QCOMPARE(said, ImportSummaryText(counted));
  QCOMPARE(Cell(win, 3, SlotTableModel::kDescription), QString("Mezitím"));
  QVERIFY(w.AwaitList(static_cast<int>(kept)));
  QVERIFY(!w.panel().importing());
  QVERIFY(!stop->isEnabled());
}

// Another program (the companion's import, say) adds to the file while the
// window is open and in front: the list shows it without being asked, the
// selection and the row at the top of the view staying with their messages.
void CollectionWindowTest::theListFollowsAnotherProgramsChanges() {
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  std::vector<collection::NewMessage> many;
  for (int i = 0; i < 200; ++i)
    many.push_back(Kept(Bytes({0xF0, 0x43, 0x20, i >> 7, i & 0x7F, 0xF7}), "Zprava " + std::to_string(i)));
  Fill(file, many);
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(200));
  CollectionView* list = w.list();
  // Rows that just came are laid out by the view in its own time.
  QVERIFY(QTest::qWaitFor([&] {
    list->scrollTo(w.panel().model().index(120, 0), QAbstractItemView::PositionAtTop);
    return list->verticalScrollBar()->value() > 0;
  }));
  const Message top = w.panel().model().entry(list->indexAt(QPoint(0, 0)).row()).bytes;
  w.SelectInPanel({125});
  const Message selected = w.panel().SelectedEntries().front().bytes;

  // Newest first: the new ones come above every row shown.
  Fill(file, {Kept(kGmOn, "Od jinud"), Kept(kRoland, "Taky od jinud")});
  QVERIFY(w.AwaitList(202));
  QCOMPARE(w.panel().model().entry(0).bytes, kRoland);
  QCOMPARE(w.panel().SelectedEntries().size(), std::size_t{1});
  QCOMPARE(w.panel().SelectedEntries().front().bytes, selected);
  QCOMPARE(w.panel().model().entry(list->indexAt(QPoint(0, 0)).row()).bytes, top);

  // A list looked at from its top shows what came in above.
  list->scrollToTop();
  Fill(file, {Kept(Bytes({0xF0, 0x43, 0x7E, 0xF7}), "Navrch")});
  QVERIFY(w.AwaitList(203));
  QCOMPARE(list->indexAt(QPoint(0, 0)).row(), 0);
  QCOMPARE(w.panel().model().entry(0).name, std::string("Navrch"));

  // A search typed stays the search: what is found again is narrowed by it.
  w.panel().controls().searchEdit->setText("jinud");
  QVERIFY(w.AwaitList(2));
  auto c = Open(file);
  QVERIFY(c.Add(Kept(kYamaha, "Treti od jinud")));
  QVERIFY(c.Add(Kept(Bytes({0xF0, 0x43, 0x7F, 0xF7}), "Nic")));
  QVERIFY(w.AwaitList(3));
}

// Each word is found in the name, a tag, the note, the bytes or the meaning
// the Význam column shows, in either case; every word must be found.
void CollectionWindowTest::theSearchFindsTheMeaning_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("found");  // names
  QTest::newRow("maker") << "roland" << QStringList{"Chorus"};
  QTest::newRow("maker, capitals") << "ROLAND" << QStringList{"Chorus"};
  QTest::newRow("two words of one meaning") << "gm SYSTEM" << QStringList{"Zapnout"};
  QTest::newRow("name and meaning") << "hall YAMAHA" << QStringList{"Reverb Hall"};
  QTest::newRow("one word not found") << "chorus yamaha" << QStringList{};
  QTest::newRow("worded meaning, capitals") << "NEZNÁMÝ" << QStringList{"Cizi"};
  QTest::newRow("diacritics count") << "neznamy" << QStringList{};
  QTest::newRow("bytes as ever") << "7E 7F 09" << QStringList{"Zapnout"};
  QTest::newRow("a tag as ever") << "gs" << QStringList{"Chorus"};
}

void CollectionWindowTest::theSearchFindsTheMeaning() {
  QFETCH(QString, text);
  QFETCH(QStringList, found);
  QTemporaryDir dir;
  const QString file = dir.filePath("sbirka.sqlite");
  Fill(file, {Kept(kGmOn, "Zapnout"), Kept(kYamaha, "Reverb Hall"), Kept(kRoland, "Chorus", {"GS"}),
              Kept(Bytes({0xF0, 0x09, 0x01, 0xF7}), "Cizi")});
  QVERIFY(wording::MeaningText(Bytes({0xF0, 0x09, 0x01, 0xF7})).find("neznámý") != std::string::npos);
  WindowWithCollection w(file);
  QVERIFY(w.AwaitList(4));
  w.panel().controls().searchEdit->setText(text);
  QTRY_VERIFY(!w.panel().searching());
  QStringList names;
  for (const auto& e : w.panel().model().entries()) names << QString::fromStdString(e.name);
  names.sort();
  QCOMPARE(names, found);
}

QTEST_MAIN(CollectionWindowTest)
#include "collection_window_test.moc"

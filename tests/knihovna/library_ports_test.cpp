// The library window's port box against a scripted port source: the ports
// listed with what they are, an adapter unplugged while in use (said at
// once, the slot in progress marked), plugged back under another number
// (offered, or connected by itself), and what the window remembers across
// runs, each test with a settings file of its own.

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/port_box.h"
#include "knihovna/slot_table_view.h"
#include "knihovna_fixture.h"
#include "tests/support/port_script.h"
#include "ui_library_window.h"

using namespace pelikor;
using namespace pelikor::knihovna;
using namespace pelikor::knihovna::testing;
using pelikor::testing::Ftdi;
using pelikor::testing::PortScript;

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList Items(const QComboBox& box) {
  QStringList out;
  for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
  return out;
}

// The simulator behind a fake USB adapter: its port is a link named as
// Linux would name the adapter's tty, listed by the script.
struct AdapterOnSim {
  explicit AdapterOnSim(const sim::Faults& faults = {})
      : device(StartSim(faults, Q((script.folder() / "ttyUSB0").string()))) {
    adapter = Ftdi(device->Path());
  }
  // Pulled out: the line hangs up, then udev says so.
  void Unplug() {
    device->HangUp();
    script.Unplug(adapter.path);
  }
  // Back in another socket, under the next number.
  void Replug(const std::string& name = "ttyUSB1") {
    QVERIFY(device->Replug().ok());
    const fs::path moved = script.folder() / name;
    fs::create_symlink(device->DevicePath(), moved);
    adapter.path = moved.string();
    script.Plug(adapter);
  }

  PortScript script;
  std::unique_ptr<sim::SimulatedDevice> device;
  PortInfo adapter;
};

class LibraryPortsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void listsThePortsWithWhatTheyAre();
  void anUnpluggedAdapterIsSaidAtOnceAndOfferedBack_data() { AddStyleRows(); }
  void anUnpluggedAdapterIsSaidAtOnceAndOfferedBack();
  void reconnectsByItselfWhenTicked_data() { AddStyleRows(); }
  void reconnectsByItselfWhenTicked();
  void remembersThePortByItsStableNameAndShowsItAbsent();
  void aRememberedPortThatIsThereButNotListedIsNotCalledAbsent();
  void remembersTheWindowAndItsColumns();
  void eachFileDialogOpensInItsLastFolder();
  void aFirstRunWithoutAdapterTakesTheFirstPortListed();
  void eventsLostOnTheWayAreMadeGoodByListingAgain();
  void adapterAndDeviceTextsAreShownEscaped();

 private:
  // A window as the program starts it: no port named, the script's ports.
  std::unique_ptr<LibraryWindow> Open(const PortScript& script, const QString& port = {}) {
    qputenv("PELIKOR_PORT_SCRIPT", script.path().c_str());
    auto w = std::make_unique<LibraryWindow>(port, LinkOptions{{}, &pacer_});
    w->show();
    // The listing runs on a thread of its own, once the event loop runs.
    if (!QTest::qWaitFor([&] { return w->ports().listed(); }, 5000)) qWarning("the ports were never listed");
    qunsetenv("PELIKOR_PORT_SCRIPT");
    return w;
  }
  static bool Connect(LibraryWindow& w) {
    w.controls().connectButton->click();
    return QTest::qWaitFor([&] { return !w.busy(); }, 10000) && w.connected();
  }

  std::unique_ptr<QTemporaryDir> settings_;
  HoldingPacer pacer_;
};

void LibraryPortsTest::init() {
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
}

void LibraryPortsTest::cleanup() {
  pacer_.Release();
  settings_.reset();
}

void LibraryPortsTest::listsThePortsWithWhatTheyAre() {
  AdapterOnSim a;
  a.script.Write("plug /dev/ttyS0;driver=serial");
  a.script.Plug(a.adapter);
  auto w = Open(a.script);
  PortBox& box = *w->controls().portEdit;
  const QString label = Q(a.adapter.path) + " – FTDI FT232R USB UART (A50285BI)";
  QCOMPARE(Items(box), (QStringList{"/dev/ttyS0", label}));
  // A first run takes the USB adapter, not the board's UART.
  QCOMPARE(box.currentText(), label);
  QCOMPARE(box.text(), Q(a.adapter.path));
  QVERIFY(Connect(*w));
  QVERIFY(w->controls().connectButton->isEnabled() == false);

  // Another adapter comes and goes; what was chosen stays.
  const PortInfo other = Ftdi("/dev/ttyUSB7", "B0000007");
  a.script.Plug(other);
  QTRY_COMPARE(box.count(), 3);
  QCOMPARE(box.itemText(1), "/dev/ttyUSB7 – FTDI FT232R USB UART (B0000007)");
  QCOMPARE(box.text(), Q(a.adapter.path));
  QVERIFY(w->connected());
  a.script.Unplug(other.path);
  QTRY_COMPARE(box.count(), 2);
  QVERIFY2(w->connected(), "another adapter's unplug is none of the window's business");

  // Typed names keep working, and a label edited after its dash still opens its path.
  w->controls().disconnectButton->click();
  QTRY_VERIFY(!w->busy() && !w->connected());
  box.setEditText("COM3");
  a.script.Plug(other);
  QTRY_COMPARE(box.count(), 3);
  QCOMPARE(box.text(), "COM3");
  box.setEditText(Q(a.adapter.path) + " – FTDI (upraveno)");
  QCOMPARE(box.text(), Q(a.adapter.path));
  QVERIFY(Connect(*w));
}

void LibraryPortsTest::anUnpluggedAdapterIsSaidAtOnceAndOfferedBack() {
  QFETCH(int, style);
  AdapterOnSim a(InStyle(style));
  a.script.Plug(a.adapter);
  auto w = Open(a.script);
  QVERIFY(Connect(*w));
  const QString label = PortBox::Label(a.adapter);

  // Pulled out in slot 1 of a read: said while the worker is still inside the slot.
  pacer_.HoldAt(kWaitsPerRead + 3);
  w->controls().actionReadAll->trigger();
  QTRY_VERIFY(pacer_.held());
  a.Unplug();
  QTRY_COMPARE(w->statusMessage(), Tr(text::kAdapterUnplugged, label));
  QVERIFY(w->transferring());
  pacer_.Release();
  QTRY_VERIFY(!w->busy());
  QVERIFY(!w->connected());
  // The end of the read says no less: the unplug is the reason.
  QCOMPARE(w->statusMessage(), Tr(text::kAdapterUnplugged, label));
  const auto state = [&](int row) {
    return w->model().data(w->model().index(row, SlotTableModel::kState), Qt::DisplayRole).toString();
  };
  QCOMPARE(state(0), Tr(text::kStateRead));
  QCOMPARE(state(1), Tr(text::kStateFailed));
  QCOMPARE(state(2), Tr(text::kStateNotRead));
  QVERIFY(!w->controls().reconnectButton->isVisible());

  // Another adapter is not it.
  a.script.Plug(Ftdi("/dev/ttyUSB5", "B0000005"));
  QTRY_COMPARE(w->controls().portEdit->count(), 1);
  QVERIFY(!w->controls().reconnectButton->isVisible());

  // The same one, under another number: offered, and taken when asked.
  a.Replug();
  QTRY_VERIFY(w->controls().reconnectButton->isVisible());
  QCOMPARE(w->statusMessage(), Tr(text::kAdapterBack, PortBox::Label(a.adapter)));
  QCOMPARE(w->controls().portEdit->text(), Q(a.adapter.path));
  QVERIFY(!w->connected());
  a.device->ClearRecord();
  w->controls().reconnectButton->click();
  QTRY_VERIFY(!w->busy());
  QVERIFY(w->connected());
  QCOMPARE(a.device->Lines(), (std::vector<std::string>{""}));
  QVERIFY(!w->controls().reconnectButton->isVisible());
  QCOMPARE(w->statusMessage(), Tr(text::kAdapterReconnected, PortBox::Label(a.adapter)));
}

void LibraryPortsTest::reconnectsByItselfWhenTicked() {
  QFETCH(int, style);
  AdapterOnSim a(InStyle(style));
  a.script.Plug(a.adapter);
  auto w = Open(a.script);
  w->controls().autoReconnectBox->setChecked(true);
  QVERIFY(Connect(*w));

  // Unplugged while idle: let go of at once, not at the next command.
  a.Unplug();
  QTRY_VERIFY(!w->connected());
  QCOMPARE(w->statusMessage(), Tr(text::kAdapterUnplugged, PortBox::Label(a.adapter)));
  QCOMPARE(w->controls().stateLabel->text(), Tr(text::kDisconnected));
  QTRY_VERIFY(!w->busy());

  a.device->ClearRecord();
  a.Replug("ttyUSB4");
  QTRY_VERIFY(w->connected());
  QCOMPARE(w->controls().portEdit->text(), Q(a.adapter.path));
  QCOMPARE(a.device->Lines(), (std::vector<std::string>{""}));
  QVERIFY(!w->controls().reconnectButton->isVisible());
  QCOMPARE(w->statusMessage(), Tr(text::kAdapterReconnected, PortBox::Label(a.adapter)));

  // Ticked stays ticked in the next run.
  w.reset();
  AdapterOnSim b;
  auto next = Open(b.script);
  QVERIFY(next->controls().autoReconnectBox->isChecked());
}

void LibraryPortsTest::remembersThePortByItsStableNameAndShowsItAbsent() {
  {
    AdapterOnSim a;
    a.script.Plug(a.adapter);
    auto w = Open(a.script);
    QVERIFY(Connect(*w));
    w->close();
  }
  const std::string by_id = Ftdi("").by_id;
  // Not plugged in now: shown as such, not dropped for another port.
  AdapterOnSim a;
  a.script.Write("plug /dev/ttyS0;driver=serial");
  auto w = Open(a.script);
  PortBox& box = *w->controls().portEdit;
  const QString absent = Q(by_id) + " – " + Tr(text::kPortAbsent);
  QCOMPARE(Items(box), (QStringList{"/dev/ttyS0", absent}));
  QCOMPARE(box.currentText(), absent);
  QCOMPARE(box.text(), Q(by_id));

  // Plugged in, under a number of its own: the choice follows it there.
  a.adapter.path = (a.script.folder() / "ttyUSB3").string();
  fs::create_symlink(a.device->DevicePath(), a.adapter.path);
  a.script.Plug(a.adapter);
  QTRY_COMPARE(box.text(), Q(a.adapter.path));
  QCOMPARE(Items(box), (QStringList{"/dev/ttyS0", PortBox::Label(a.adapter)}));
  QVERIFY(Connect(*w));

  // A port named at the start wins over the remembered one.
  w.reset();
  auto named = Open(a.script, "COM9");
  QCOMPARE(named->controls().portEdit->text(), "COM9");
}

void LibraryPortsTest::aRememberedPortThatIsThereButNotListedIsNotCalledAbsent() {
  AdapterOnSim a;
  const QString link = Q(a.device->Path());
  {
    auto w = Open(a.script, link);
    QVERIFY(Connect(*w));
    w->close();
  }
  auto w = Open(a.script);
  PortBox& box = *w->controls().portEdit;
  QCOMPARE(box.currentText(), link);
  QCOMPARE(box.text(), link);
  QVERIFY(Connect(*w));
  QCOMPARE(box.currentText(), link);
}

void LibraryPortsTest::remembersTheWindowAndItsColumns() {
  PortScript script;
  QRect geometry;
  int description_width = 0;
  {
    auto w = Open(script);
    w->resize(1000, 700);
    w->move(40, 30);
    w->controls().table->horizontalHeader()->resizeSection(SlotTableModel::kDescription, 311);
    QTRY_COMPARE(w->size(), QSize(1000, 700));
    geometry = w->geometry();
    description_width = w->controls().table->horizontalHeader()->sectionSize(SlotTableModel::kDescription);
    w->close();
  }
  QCOMPARE(description_width, 311);
  auto w = Open(script);
  QCOMPARE(w->geometry().size(), geometry.size());
  QCOMPARE(w->controls().table->horizontalHeader()->sectionSize(SlotTableModel::kDescription), 311);
}

void LibraryPortsTest::eachFileDialogOpensInItsLastFolder() {
  PortScript script;
  const fs::path opened = script.folder() / "nahrane";
  const fs::path saved = script.folder() / "zalohy";
  fs::create_directories(opened);
  fs::create_directories(saved);
  auto w = Open(script);
  // Answers the next file dialog with file, noting where it opened.
  QString opened_in;
  const auto answer = [&](const fs::path& file) {
    opened_in.clear();
    QTimer::singleShot(0, [&opened_in, file] {
      QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      opened_in = d->directory().absolutePath();
      d->selectFile(Q(file.string()));
      QMetaObject::invokeMethod(d, "accept");
    });
  };
  answer(saved / "a.json");
  w->controls().actionSaveAs->trigger();
  // Not a backup: the open fails, and the folder is still the last one.
  QFile junk(Q((opened / "a.json").string()));
  QVERIFY(junk.open(QIODevice::WriteOnly));
  junk.close();
  answer(opened / "a.json");
  w->controls().actionOpen->trigger();
  w->close();

  auto next = Open(script);
  answer(saved / "b.json");
  next->controls().actionSaveAs->trigger();
  QCOMPARE(opened_in, Q(saved.string()));
  answer(opened / "a.json");
  next->controls().actionOpen->trigger();
  QCOMPARE(opened_in, Q(opened.string()));
  QCOMPARE(QSettings("pelikor", "pelikor-knihovna").value("dialogs/save").toString(), Q(saved.string()));
}

}  // namespace

void LibraryPortsTest::aFirstRunWithoutAdapterTakesTheFirstPortListed() {
  // Not COM6, a port this system may not have: the list's first, passing
  // over the kernel's console unless it is all there is (marked as such).
  struct Case {
    QStringList plugs;
    QString chosen;
  };
  const Case cases[] = {
      {{"/dev/ttyS0;driver=serial;console=yes", "/dev/ttyS4;driver=serial"}, "/dev/ttyS4"},
      {{"/dev/ttyS4;driver=serial", "/dev/ttyS5;driver=serial"}, "/dev/ttyS4"},
      {{"/dev/ttyS0;driver=serial;console=yes"}, "/dev/ttyS0"},
  };
  for (const Case& c : cases) {
    PortScript script;
    for (const QString& plug : c.plugs) script.Write(("plug " + plug).toStdString());
    auto w = Open(script);
    QCOMPARE(w->controls().portEdit->text(), c.chosen);
  }
  PortScript script;
  script.Write("plug /dev/ttyS4;driver=serial");
  script.Write("plug /dev/ttyS0;driver=serial;console=yes");
  auto w = Open(script);
  QCOMPARE(Items(*w->controls().portEdit), (QStringList{"/dev/ttyS0 – systémová konzole", "/dev/ttyS4"}));
}

void LibraryPortsTest::eventsLostOnTheWayAreMadeGoodByListingAgain() {
  AdapterOnSim a;
  a.script.Plug(a.adapter);
  auto w = Open(a.script);
  PortBox& box = *w->controls().portEdit;
  QVERIFY(Connect(*w));

  // A plug whose event never came: there once the list opens.
  a.script.Write("quiet plug /dev/ttyUSB7;vendor=FTDI;serial=B7");
  QCoreApplication::processEvents();
  QCOMPARE(box.count(), 1);
  box.showPopup();
  QCOMPARE(Items(box), (QStringList{"/dev/ttyUSB7 – FTDI (B7)", PortBox::Label(a.adapter)}));
  box.hidePopup();
  QCOMPARE(box.text(), Q(a.adapter.path));

  // The adapter in use pulled out, its event lost with others (a full
  // buffer): the loss said is enough to notice it.
  a.device->HangUp();
  a.script.Write("quiet unplug " + a.adapter.path);
  a.script.Write("lost");
  QTRY_COMPARE(w->statusMessage(), Tr(text::kAdapterUnplugged, PortBox::Label(a.adapter)));
  QTRY_VERIFY(!w->connected());
  // Gone from the list; remembered, it stays offered as not there now.
  QCOMPARE(Items(box), (QStringList{"/dev/ttyUSB7 – FTDI (B7)", Q(a.adapter.by_id) + " – " + Tr(text::kPortAbsent)}));
}

void LibraryPortsTest::adapterAndDeviceTextsAreShownEscaped() {
  AdapterOnSim a;
  a.adapter.vendor = "Evil\x1B[2J";
  a.adapter.product = "Ter\x07m";
  a.script.Plug(a.adapter);
  sim::Faults greeting;
  greeting.replies[""] = "\x1B]0;PWNED\x07" "Ahoj";
  a.device->SetFaults(greeting);
  auto w = Open(a.script);
  const QString label = Q(a.adapter.path) + " – Evil\\x1B[2J Ter\\x07m (A50285BI)";
  QCOMPARE(PortBox::Label(a.adapter), label);
  QCOMPARE(Items(*w->controls().portEdit), (QStringList{label}));
  QVERIFY(Connect(*w));
  QCOMPARE(w->controls().greetingLabel->text(), "\\x1B]0;PWNED\\x07Ahoj");
}

QTEST_MAIN(LibraryPortsTest)
#include "library_ports_test.moc"

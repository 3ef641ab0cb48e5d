// The main window under the offscreen platform: its start-up state, keyboard
// and spinner, its boxes, and real clicks against the simulator.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include <signal.h>

#include "app/message_boxes.h"
#include "app/tform1.h"
#include "app/tupdown.h"
#include "app/typing_limit.h"
#include "box_answerer.h"
#include "core/cp1250.h"
#include "sim/simulated_device.h"
#include "start/fallback_font.h"
#include "start/qt_czech_texts.h"
#include "start/quit_signals.h"
#include "tests/support/window_cases.h"
#include "ui_form1.h"

using namespace pelikor::app;
using namespace pelikor::start;

// Types text key by key, as a keyboard with those letters would.
void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    LoadTahomaFallback();
    QVERIFY(LoadQtCzechTexts());
  }
  void startUpState();
  void tabOrderAndEnter();
  void typingAndPastingLimits();
  void spinnerBounds();
  void messageBox();
  void errorReportFullStop_data();
  void errorReportFullStop();
  void notConnectedButtons();
  void connectAndDisconnectByClicks();
  void readAndWriteByClicks();
  void sharedCases_data();
  void sharedCases();
  void conversionErrorReachesTheErrorReport();
  void closeDuringAHandlerIsHeld();
  void closingWhileConnectedSendsNothing();
  void aSignalWhileConnectedEndsAsAClose();
  void readShowsTheWholeData();
  void longTextTakesNoTypingButCanBeShortened();
  void qtOwnTextsAreCzech();
  void boxesShowTheirWholeTitle();
  void messageBoxFrameIsCentred();

 private:
  std::unique_ptr<pelikor::sim::SimulatedDevice> StartSim() {
    auto d = pelikor::sim::SimulatedDevice::Start({});
    if (!d) qFatal("simulator: %s", d.error().what.c_str());
    return std::move(d).value();
  }
};

// A fence for the event queue: true once everything posted before it has
// been handled, so what it did not do by then it does not do.
bool EventQueueFence() {
  bool reached = false;
  QMetaObject::invokeMethod(qApp, [&] { reached = true; }, Qt::QueuedConnection);
  return QTest::qWaitFor([&] { return reached; }, 5000);
}

// Absence on the line without a fixed wait: on a port the window does not
// hold, a fence command is the first thing the simulator gets.
bool NothingSentBeforeAFence(const pelikor::sim::SimulatedDevice& device) {
  pelikor::TBlockSerial serial;
  if (!serial.Connect(device.Path()).ok() || !serial.Config(pelikor::kDeviceLineSettings).ok()) return false;
  const std::string fence = pelikor::CommandLine::BankSelect(1).bytes();
  if (!serial.SendString(fence).ok()) return false;
  (void)QTest::qWaitFor([&] { return !device.Lines().empty(); }, 5000);
  return device.ReceivedBytes() == fence;
}

void WindowTest::startUpState() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto& c = form.controls();
  QCOMPARE(form.windowTitle(), QString("Pelikor"));
  QCOMPARE(form.size(), QSize(339, 206));
  QCOMPARE(form.connectedFlag(), 0);

  struct Row {
    QWidget* w;
    QRect geometry;
    QString text;
  };
  const Row rows[] = {
      {c.Button1, {16, 16, 75, 25}, "PŘIPOJIT"}, {c.Edit1, {108, 18, 121, 21}, "COM6"},
      {c.Button2, {16, 112, 75, 25}, "Čti"},     {c.Button3, {16, 47, 75, 25}, "ODPOJIT"},
      {c.Edit2, {160, 114, 121, 21}, "Popis"},   {c.Edit3, {97, 152, 199, 21}, "F0F7"},
      {c.Edit4, {162, 67, 25, 21}, "0"},         {c.Button4, {16, 150, 75, 25}, "Zapiš"},
      {c.UpDown1, {187, 67, 16, 21}, {}},
  };
  for (const Row& r : rows) {
    QCOMPARE(r.w->geometry(), r.geometry);
    if (auto* b = qobject_cast<QPushButton*>(r.w)) QCOMPARE(b->text(), r.text);
    if (auto* e = qobject_cast<QLineEdit*>(r.w)) QCOMPARE(e->text(), r.text);
  }
  const std::pair<QLabel*, QString> labels[] = {
      {c.Label1, "Pozice"}, {c.Label2, "Data"}, {c.Label3, "Popis"}, {c.Label4, "Port pro komunikaci"}};
  for (const auto& [l, t] : labels) {
    QCOMPARE(l->text(), t);
    QVERIFY2(l->geometry().right() < form.width(), qPrintable(t));  // nothing cut off
    QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(t), qPrintable(t));
  }
  QCOMPARE(c.Label4->pos(), QPoint(232, 24));
  QVERIFY(c.Edit4->isReadOnly());
  // The limits hold for typing only (a read may show more).
  for (const auto& [e, limit] : {std::pair{c.Edit2, 16}, std::pair{c.Edit3, 32}}) {
    const auto* typing = qobject_cast<const TypingLimit*>(e->validator());
    QVERIFY(typing);
    QCOMPARE(typing->limit(), limit);
  }
  QCOMPARE(c.UpDown1->focusPolicy(), Qt::NoFocus);
  QCOMPARE(c.UpDown1->max(), 63);
  for (QPushButton* b : {c.Button1, c.Button2, c.Button3, c.Button4}) {
    QVERIFY(!b->isDefault());
    QVERIFY(!b->autoDefault());
  }
  QCOMPARE(QApplication::focusWidget(), c.Button1);
  // An icon of a missing resource is not null; only its pixmap shows it is there.
  QVERIFY(!form.windowIcon().pixmap(32).isNull());

  // Resizing keeps the controls where they are.
  form.resize(600, 400);
  QCOMPARE(c.Edit3->geometry(), QRect(97, 152, 199, 21));
}

void WindowTest::tabOrderAndEnter() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto& c = form.controls();
  const QWidget* order[] = {c.Edit1, c.Button2, c.Button3, c.Edit2, c.Edit3, c.Edit4, c.Button4, c.Button1};
  for (const QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
  // Focus on "Čti" with no device: Enter, and Space, press it.
  c.Button2->setFocus();
  BoxAnswerer boxes;
  QTest::keyClick(c.Button2, Qt::Key_Return);
  QTest::keyClick(c.Button2, Qt::Key_Space);
  QCOMPARE(boxes.seen.size(), std::size_t{2});
  QCOMPARE(boxes.seen[0].text, QString("Zařízení není připojeno!"));
  // With the focus in a box, Enter presses nothing.
  c.Edit3->setFocus();
  QTest::keyClick(c.Edit3, Qt::Key_Return);
  QVERIFY(EventQueueFence());
  QCOMPARE(boxes.seen.size(), std::size_t{2});
}

void WindowTest::typingAndPastingLimits() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto& c = form.controls();
  c.Edit2->clear();
  QTest::keyClicks(c.Edit2, "abcdefghijklmnopq");
  QCOMPARE(c.Edit2->text(), QString("abcdefghijklmnop"));
  c.Edit3->clear();
  QTest::keyClicks(c.Edit3, QString(33, 'F'));
  QCOMPARE(c.Edit3->text().size(), 32);
  c.Edit1->clear();
  QTest::keyClicks(c.Edit1, QString(60, 'x'));
  QCOMPARE(c.Edit1->text().size(), 60);

  QApplication::clipboard()->setText(QString(40, 'A'));
  c.Edit3->clear();
  c.Edit3->paste();
  QCOMPARE(c.Edit3->text(), QString(32, 'A'));

  // The description takes only what the device can store.
  c.Edit2->clear();
  TypeText(c.Edit2, QString::fromUtf8("Řeč ñ♪"));
  QCOMPARE(c.Edit2->text(), QString::fromUtf8("Řeč "));
  QApplication::clipboard()->setText(QString::fromUtf8("a\tb"));
  c.Edit2->paste();
  QCOMPARE(c.Edit2->text(), QString::fromUtf8("Řeč "));

  // The position box cannot be typed into.
  QTest::keyClicks(c.Edit4, "5");
  QCOMPARE(c.Edit4->text(), QString("0"));
}

void WindowTest::spinnerBounds() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto& c = form.controls();
  QTest::mouseClick(c.UpDown1->downButton(), Qt::LeftButton);
  QCOMPARE(c.Edit4->text(), QString("0"));
  QStringList seen;
  connect(c.UpDown1, &TUpDown::positionChanged, [&](int p) { seen << QString::number(p); });
  for (int i = 0; i < 70; ++i) QTest::mouseClick(c.UpDown1->upButton(), Qt::LeftButton);
  QCOMPARE(c.Edit4->text(), QString("63"));
  QCOMPARE(seen.size(), 63);  // every value one by one
  QCOMPARE(seen.front(), QString("1"));
  c.Edit4->setFocus();
  QTest::keyClick(c.Edit4, Qt::Key_Down);
  QCOMPARE(c.Edit4->text(), QString("62"));
  QTest::keyClick(c.Edit4, Qt::Key_Up);
  QTest::keyClick(c.Edit4, Qt::Key_Up);
  QCOMPARE(c.Edit4->text(), QString("63"));
  QVERIFY(c.UpDown1->upButton()->autoRepeat());
}

void WindowTest::messageBox() {
  const QString long_text(300, 'w');
  for (const QString& text : {QString("OK"), QString(), QString("<b>not bold</b>"), long_text}) {
    std::unique_ptr<QMessageBox> box(MakeMessageBox(text));
    QCOMPARE(box->windowTitle(), ApplicationTitle());
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().front()->text().remove('&'), QString("OK"));
    QCOMPARE(box->defaultButton(), box->buttons().front());
    QCOMPARE(box->escapeButton(), box->buttons().front());
  }
  QCOMPARE(ApplicationTitle(), QString("window_tests"));
  // Escape closes it like OK.
  BoxAnswerer boxes;
  boxes.Expect({}, Qt::Key_Escape);
  ShowMessageBox("x");
  QCOMPARE(boxes.seen.size(), std::size_t{1});

  std::unique_ptr<QMessageBox> report(MakeErrorReport(nullptr, "'$G1' is not a valid integer value"));
  QCOMPARE(report->icon(), QMessageBox::Critical);
  QCOMPARE(report->windowTitle(), ApplicationTitle());
  QCOMPARE(report->text(), QString("'$G1' is not a valid integer value."));
  QCOMPARE(report->buttons().size(), 1);
}

void WindowTest::errorReportFullStop_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("conversion") << "'7  ' is not a valid integer value" << "'7  ' is not a valid integer value.";
  QTest::newRow("full stop") << "Hotovo." << "Hotovo.";
  QTest::newRow("empty") << "" << "";
  QTest::newRow("space") << "a " << "a ";
  QTest::newRow("exclamation") << "Pozor!" << "Pozor!";
  QTest::newRow("quote") << "'x'" << "'x'";
  QTest::newRow("parenthesis") << "(x)" << "(x)";
  QTest::newRow("comma") << "a," << "a,";
  QTest::newRow("hyphen") << "a-" << "a-";
  QTest::newRow("slash") << "a/" << "a/.";
  QTest::newRow("digit") << "a1" << "a1.";
  QTest::newRow("czech") << QString::fromUtf8("Chyba ř") << QString::fromUtf8("Chyba ř.");
}

void WindowTest::errorReportFullStop() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(ErrorReportText(message), shown);
}

void WindowTest::notConnectedButtons() {
  auto device = StartSim();
  TForm1 form(QString::fromStdString(device->Path()));
  form.show();
  auto& c = form.controls();
  BoxAnswerer boxes;
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QTest::mouseClick(c.Button4, Qt::LeftButton);
  QTest::mouseClick(c.Button3, Qt::LeftButton);  // disconnect while not connected: nothing at all
  QVERIFY(EventQueueFence());
  QCOMPARE(boxes.seen.size(), std::size_t{2});
  for (const auto& s : boxes.seen) QCOMPARE(s.text, QString("Zařízení není připojeno!"));
  QVERIFY(NothingSentBeforeAFence(*device));
}

void WindowTest::connectAndDisconnectByClicks() {
  auto device = StartSim();
  TForm1 form(QString::fromStdString(device->Path()));
  form.show();
  auto& c = form.controls();
  QCOMPARE(c.Edit1->text(), QString::fromStdString(device->Path()));
  BoxAnswerer boxes;
  int flag_while_open = -1;
  boxes.Expect([&](QMessageBox*) { flag_while_open = form.connectedFlag(); });
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  QCOMPARE(boxes.seen.size(), std::size_t{1});
  QCOMPARE(boxes.seen[0].text, QString::fromUtf8("Pelikor SysEx paměť 64×32 B, verze 1.0"));
  QCOMPARE(boxes.seen[0].title, ApplicationTitle());
  QCOMPARE(boxes.seen[0].icon, QMessageBox::NoIcon);
  QCOMPARE(flag_while_open, 1);

  QTest::mouseClick(c.Button1, Qt::LeftButton);  // connected: nothing
  QVERIFY(EventQueueFence());
  QCOMPARE(boxes.seen.size(), std::size_t{1});

  QTest::mouseClick(c.Button3, Qt::LeftButton);
  QCOMPARE(boxes.seen.size(), std::size_t{2});
  QCOMPARE(boxes.seen[1].text, QString::fromUtf8("Spojení ukončeno"));
  QCOMPARE(form.connectedFlag(), 0);
  QCOMPARE(device->Lines(), (std::vector<std::string>{"", "E"}));

  // A port that names nothing: the error text.
  TForm1 other("/dev/ttyS");
  other.show();
  QTest::mouseClick(other.controls().Button1, Qt::LeftButton);
  QCOMPARE(boxes.seen.back().text, QString::fromUtf8("Zadán špatný port nebo zařízení není připojeno."));
  QCOMPARE(other.connectedFlag(), 0);
}

void WindowTest::readAndWriteByClicks() {
  auto device = StartSim();
  TForm1 form(QString::fromStdString(device->Path()));
  form.show();
  auto& c = form.controls();
  BoxAnswerer boxes;
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  QCOMPARE(form.connectedFlag(), 1);

  for (int i = 0; i < 2; ++i) QTest::mouseClick(c.UpDown1->upButton(), Qt::LeftButton);
  QString data_while_ok, description_while_ok;
  boxes.Expect([&](QMessageBox*) {
    data_while_ok = c.Edit3->text();
    description_while_ok = c.Edit2->text();
  });
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QCOMPARE(boxes.seen.back().text, QString("OK"));
  QCOMPARE(description_while_ok, QString::fromUtf8("Žluťoučký kůň   "));
  QCOMPARE(data_while_ok, QString("F0F7"));
  QCOMPARE(c.Edit3->text(), QString("F04110421240007F0041F7"));

  // Write slot 2 anew and read it back.
  c.Edit2->setText(QString::fromUtf8("Řeřicha"));
  c.Edit3->setText("f07e7f0901f7");
  const auto before = boxes.seen.size();
  QTest::mouseClick(c.Button4, Qt::LeftButton);
  QCOMPARE(boxes.seen.size(), before + 1);
  QCOMPARE(boxes.seen.back().text, QString("OK"));
  const auto m = device->MemorySnapshot();
  QCOMPARE(int(m[0][64]), 0xD8);  // Ř
  QCOMPARE(int(m[0][64 + 16]), 0xF0);
  QCOMPARE(int(m[0][64 + 21]), 0xF7);
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QCOMPARE(c.Edit2->text(), QString::fromUtf8("Řeřicha         "));
  QCOMPARE(c.Edit3->text(), QString("F07E7F0901F7"));
}

// The clicks of the table pelikor.exe is driven by under Wine, in every reply style.
void WindowTest::sharedCases_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("style");
  const auto& cases = pelikor::testing::window_cases::Cases();
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (std::size_t s = 0; s < pelikor::sim::kReplyStyles.size(); ++s)
      QTest::newRow((cases[i].name + "_" + std::string(pelikor::sim::kReplyStyles[s].name)).c_str())
          << int(i) << int(s);
}

void WindowTest::sharedCases() {
  namespace wc = pelikor::testing::window_cases;
  QFETCH(int, index);
  QFETCH(int, style);
  const wc::Case& c = wc::Cases()[static_cast<std::size_t>(index)];
  auto device = StartSim();
  pelikor::sim::Faults f;
  f.style = pelikor::sim::kReplyStyles[static_cast<std::size_t>(style)].style;
  f.silent = c.silent_device;
  device->SetFaults(f);
  // A port name that names nothing here.
  TForm1 form(c.wrong_port ? QString("/dev/ttyS") : QString::fromStdString(device->Path()));
  form.show();
  auto& ui = form.controls();
  const auto button = [&](wc::Button b) -> QPushButton* {
    switch (b) {
      case wc::Button::kConnect: return ui.Button1;
      case wc::Button::kRead: return ui.Button2;
      case wc::Button::kDisconnect: return ui.Button3;
      case wc::Button::kWrite: return ui.Button4;
    }
    return nullptr;
  };
  const auto field = [&](wc::Field b) -> QLineEdit* {
    switch (b) {
      case wc::Field::kPort: return ui.Edit1;
      case wc::Field::kDescription: return ui.Edit2;
      case wc::Field::kData: return ui.Edit3;
    }
    return nullptr;
  };
  BoxAnswerer boxes;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const wc::Step& step = c.steps[i];
    for (const auto& [f, text] : step.typed) field(f)->setText(QString::fromStdString(text));
    const std::size_t before = boxes.seen.size();
    QTest::mouseClick(button(step.click), Qt::LeftButton);
    QVERIFY(EventQueueFence());
    QCOMPARE(boxes.seen.size() - before, step.shown.size());
    for (std::size_t k = 0; k < step.shown.size(); ++k) {
      const auto& seen = boxes.seen[before + k];
      QCOMPARE(seen.text, QString::fromStdString(step.shown[k].text));
      QCOMPARE(seen.icon, step.shown[k].error ? QMessageBox::Critical : QMessageBox::NoIcon);
      QCOMPARE(seen.title, ApplicationTitle());
    }
  }
  QCOMPARE(ui.Edit2->text(), QString::fromStdString(c.description));
  QCOMPARE(ui.Edit3->text(), QString::fromStdString(c.data));
  QCOMPARE(QString::fromStdString(wc::MemoryMismatch(c, pelikor::sim::ExampleMemory(), device->MemorySnapshot())),
           QString());
}

void WindowTest::conversionErrorReachesTheErrorReport() {
  auto device = StartSim();
  TForm1 form(QString::fromStdString(device->Path()));
  form.show();
  auto& c = form.controls();
  BoxAnswerer boxes;
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  device->ClearRecord();
  c.Edit3->setText("G1F7");
  QTest::mouseClick(c.Button4, Qt::LeftButton);
  QCOMPARE(boxes.seen.back().text, QString("'$G1' is not a valid integer value."));
  QCOMPARE(boxes.seen.back().icon, QMessageBox::Critical);
  QCOMPARE(boxes.seen.back().title, ApplicationTitle());
  QCOMPARE(form.connectedFlag(), 1);
  QVERIFY(!form.busy());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The disconnect's end command as a fence: it is the first line since.
  QTest::mouseClick(c.Button3, Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(device->Lines(), std::vector<std::string>{"E"}, 5000);
}

void WindowTest::closeDuringAHandlerIsHeld() {
  auto device = StartSim();
  TForm1 form(QString::fromStdString(device->Path()));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  BoxAnswerer boxes;
  bool visible_after_close = false;
  bool cursor_while_box_open = true;
  boxes.Expect([&](QMessageBox*) {
    form.close();
    visible_after_close = form.isVisible();
    cursor_while_box_open = QApplication::overrideCursor() != nullptr;
  });
  QTest::mouseClick(form.controls().Button1, Qt::LeftButton);
  QVERIFY(visible_after_close);
  QVERIFY(!cursor_while_box_open);
  QVERIFY(!form.isVisible());  // closed once the handler had ended
  QCOMPARE(device->Lines(), std::vector<std::string>{""});  // and no end command
}

void WindowTest::closingWhileConnectedSendsNothing() {
  auto device = StartSim();
  {
    TForm1 form(QString::fromStdString(device->Path()));
    form.show();
    BoxAnswerer boxes;
    QTest::mouseClick(form.controls().Button1, Qt::LeftButton);
    QCOMPARE(form.connectedFlag(), 1);
    QVERIFY(form.close());
  }
  // The port was closed with the window: another program can take it now,
  // and its fence is the first line after the probe, so no end command came.
  pelikor::TBlockSerial next;
  QVERIFY(next.Connect(device->Path()).ok());
  QVERIFY(next.Config(pelikor::kDeviceLineSettings).ok());
  const std::string fence = pelikor::CommandLine::BankSelect(1).bytes();
  QVERIFY(next.SendString(fence).ok());
  QTRY_COMPARE_WITH_TIMEOUT(device->Lines().size(), std::size_t{2}, 5000);
  QCOMPARE(device->ReceivedBytes(), "\r" + fence);
}

void WindowTest::aSignalWhileConnectedEndsAsAClose() {
  auto device = StartSim();
  for (const int sig : {SIGTERM, SIGHUP}) {
    device->ClearRecord();
    {
      TForm1 form(QString::fromStdString(device->Path()));
      form.show();
      BoxAnswerer boxes;
      QTest::mouseClick(form.controls().Button1, Qt::LeftButton);
      QCOMPARE(form.connectedFlag(), 1);
      // As the program sets it up, but for leaving the event loop.
      bool quit = false;
      QuitSignals quit_signals([&] { quit = true; });
      ::raise(sig);
      QTRY_VERIFY(quit);
      QCOMPARE(boxes.seen.size(), 1u);  // the connect's own box; the signal asks nothing
    }
    // The port went with the form, as on a close, and no end command was sent.
    pelikor::TBlockSerial next;
    QVERIFY2(next.Connect(device->Path()).ok(), "the port is still held");
    QCOMPARE(device->Lines(), std::vector<std::string>{""});
  }
}

void WindowTest::readShowsTheWholeData() {
  auto device = StartSim();
  // Replies whose values take more hex digits than a byte: the data box must
  // show every digit read, past the 32 that can be typed into it.
  pelikor::sim::Faults f;
  f.replies = {{" R16", "B= -01"}, {" R17", "B= 300"}};
  for (int k = 1; k <= 14; ++k) f.replies[" R" + std::to_string(17 + k)] = "B= " + std::to_string(k);
  device->SetFaults(f);
  TForm1 form(QString::fromStdString(device->Path()));
  form.show();
  auto& c = form.controls();
  BoxAnswerer boxes;
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  QCOMPARE(form.connectedFlag(), 1);
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QCOMPARE(boxes.seen.back().text, QString("OK"));
  QCOMPARE(c.Edit3->text(), QString("FFFFFFFF12C0102030405060708090A0B0C0D0E"));
  QCOMPARE(c.Edit3->text().size(), 39);
}

void WindowTest::longTextTakesNoTypingButCanBeShortened() {
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto& c = form.controls();
  WindowUi ui(&form, c.Edit1, c.Edit2, c.Edit3, c.Edit4, {});
  const QString long_data = QString(39, 'E');
  ui.SetBoxText(pelikor::Box::kData, long_data.toStdString());
  QCOMPARE(c.Edit3->text(), long_data);

  c.Edit3->setFocus();
  QTest::keyClick(c.Edit3, Qt::Key_End);
  QTest::keyClicks(c.Edit3, "F");
  QCOMPARE(c.Edit3->text(), long_data);
  QApplication::clipboard()->setText("AB");
  c.Edit3->paste();
  QCOMPARE(c.Edit3->text(), long_data);
  // A refused key leaves the undo history as it was.
  QTest::keyClick(c.Edit3, Qt::Key_Backspace);
  QTest::keyClicks(c.Edit3, "F");
  QCOMPARE(c.Edit3->text(), QString(38, 'E'));
  c.Edit3->undo();
  QCOMPARE(c.Edit3->text(), long_data);
  // Replacing a selection may not make it longer than it was either.
  c.Edit3->setSelection(0, 3);
  c.Edit3->paste();
  QCOMPARE(c.Edit3->text(), "AB" + QString(36, 'E'));
  // Once shorter than the limit, typing fills it up to the limit again.
  c.Edit3->setSelection(0, 10);
  QTest::keyClick(c.Edit3, Qt::Key_Delete);
  QTest::keyClicks(c.Edit3, "0123456789");
  QCOMPARE(c.Edit3->text(), "0123" + QString(28, 'E'));

  // As with a length limit of the box itself, pasted text is cut at the limit
  // before the description's character check sees it.
  c.Edit2->clear();
  QApplication::clipboard()->setText(QString(16, 'x') + '\t');
  c.Edit2->paste();
  QCOMPARE(c.Edit2->text(), QString(16, 'x'));
  // A description set by the program is shown as it is.
  ui.SetBoxText(pelikor::Box::kDescription, "Popis delsi nez 16 znaku");
  QCOMPARE(c.Edit2->text().size(), 24);
}

void WindowTest::qtOwnTextsAreCzech() {
  QLineEdit edit;
  edit.setText("abc");
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text().remove('&').section('\t', 0, 0);
  QCOMPARE(texts, (QStringList{QString::fromUtf8("Zpět"), "Znovu", "Vyjmout", QString::fromUtf8("Kopírovat"),
                               QString::fromUtf8("Vložit"), "Smazat", QString::fromUtf8("Vybrat vše")}));
}

void WindowTest::boxesShowTheirWholeTitle() {
  QWidget owner;
  owner.show();
  const std::unique_ptr<QMessageBox> boxes[] = {
      std::unique_ptr<QMessageBox>(MakeMessageBox("OK")), std::unique_ptr<QMessageBox>(MakeErrorReport(nullptr, "x")),
      std::unique_ptr<QMessageBox>(MakeErrorReport(&owner, "'$G1' is not a valid integer value"))};
  for (const auto& box : boxes) {
    // Layout requests that come before the box is shown must not fix its size.
    QCoreApplication::processEvents();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // A title bar holds the title, in bold, and up to four buttons (window
    // menu, minimise, maximise, close) with padding: five times the bar's height.
    QFont bold = box->font();
    bold.setBold(true);
    const int button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
    const int needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 5 * button;
    QVERIFY2(box->width() >= needed, qPrintable(QString("%1 < %2").arg(box->width()).arg(needed)));
    const QSize content = box->layout()->totalMinimumSize();
    QVERIFY2(box->width() >= content.width() && box->height() >= content.height(), qPrintable(box->text()));
    box->hide();
  }
}

void WindowTest::messageBoxFrameIsCentred() {
  BoxAnswerer boxes;
  QRect frame, inner, screen;
  boxes.Expect([&](QMessageBox* box) {
    frame = box->frameGeometry();
    inner = box->geometry();
    screen = box->screen()->availableGeometry();
  });
  ShowMessageBox("x");
  // The offscreen platform gives windows a thin frame.
  QVERIFY(frame.contains(inner) && frame != inner);
  const QPoint off = frame.center() - screen.center();
  QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
           qPrintable(QString("frame centre off by %1,%2").arg(off.x()).arg(off.y())));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"

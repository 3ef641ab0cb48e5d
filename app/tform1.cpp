#include "app/tform1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "app/cp1250_validator.h"
#include "app/typing_limit.h"
#include "core/cp1250.h"
#include "core/str_to_int.h"
#include "flows/connect_flow.h"
#include "flows/slot_flows.h"
#include "ui_form1.h"

// Q_INIT_RESOURCE declares the resource's function where it stands: outside
// any namespace.
static void InitFormResources() { Q_INIT_RESOURCE(pelikor); }

namespace pelikor::app {

TForm1::TForm1(const QString& port_name, QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  // The form's icon is in this static library: nothing would pull it in otherwise.
  InitFormResources();
  ui_->setupUi(this);
  if (!port_name.isEmpty()) ui_->Edit1->setText(port_name);
  // Labels take the size of their text in the font actually used.
  for (QLabel* l : {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4}) l->adjustSize();
  ui_->Edit2->setValidator(new Cp1250Validator(ui_->Edit2));
  // The boxes' limits are for typing; a read may show more than can be typed.
  MoveLengthLimitsToTyping(this);
  for (QPushButton* b : {ui_->Button1, ui_->Button2, ui_->Button3, ui_->Button4}) b->installEventFilter(this);

  connect(ui_->Button1, &QPushButton::clicked, this, [this] { Handle([this] { Button1Click(ui_->Button1); }); });
  connect(ui_->Button2, &QPushButton::clicked, this, [this] { Handle([this] { Button2Click(ui_->Button2); }); });
  connect(ui_->Button3, &QPushButton::clicked, this, [this] { Handle([this] { Button3Click(ui_->Button3); }); });
  connect(ui_->Button4, &QPushButton::clicked, this, [this] { Handle([this] { Button4Click(ui_->Button4); }); });

  window_ui_ = std::make_unique<WindowUi>(this, ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4,
                                          WindowUi::BoxHooks{[] { QApplication::restoreOverrideCursor(); },
                                                             [] { QApplication::setOverrideCursor(Qt::WaitCursor); }});
  FormCreate(this);
}

TForm1::~TForm1() { FormDestroy(this); }

void TForm1::FormCreate(QObject*) {
  link_ = std::make_unique<pelikor::DeviceLink>();
}

void TForm1::FormDestroy(QObject*) { link_.reset(); }

void TForm1::Button1Click(QObject*) { (void)pelikor::ConnectDevice(*link_, *window_ui_); }

void TForm1::Button3Click(QObject*) { (void)pelikor::DisconnectDevice(*link_, *window_ui_); }

void TForm1::Button2Click(QObject*) { (void)pelikor::ReadSlot(*link_, *window_ui_); }

void TForm1::Button4Click(QObject*) { (void)pelikor::WriteSlot(*link_, *window_ui_); }

void TForm1::Handle(const std::function<void()>& handler) {
  if (busy_) return;
  busy_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Lets the cursor reach the screen before the handler blocks; input waits.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  try {
    handler();
  } catch (const pelikor::ConversionError& e) {
    // The text that failed came from the device or a box: Windows-1250 bytes.
    window_ui_->ReportError(pelikor::Cp1250ToUtf8ForDisplay(e.message()));
  } catch (const std::exception& e) {
    // Nothing else is expected; still no error may cross the event loop.
    window_ui_->ReportError(e.what());
  }
  QApplication::restoreOverrideCursor();
  busy_ = false;
  if (std::exchange(close_held_, false)) close();
}

void TForm1::closeEvent(QCloseEvent* e) {
  if (busy_) {
    close_held_ = true;
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // No default button, but Enter presses the button that has the focus.
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (auto* b = qobject_cast<QPushButton*>(watched)) {
        b->click();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace pelikor::app

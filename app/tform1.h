#pragma once
// The main window: thirteen controls from form1.ui and four thin click
// handlers over the device and slot logic.

#include <QWidget>
#include <functional>
#include <memory>

#include "app/window_ui.h"
#include "device/device_link.h"

namespace Ui {
class TForm1;
}

namespace pelikor::app {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // port_name, if not empty, replaces the port box's text.
  explicit TForm1(const QString& port_name = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  Ui::TForm1& controls() { return *ui_; }
  [[nodiscard]] int connectedFlag() const { return link_ && link_->connected() ? 1 : 0; }
  [[nodiscard]] bool busy() const { return busy_; }

  void Button1Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Runs one handler: no other handler, key or close can start meanwhile, the
  // wait cursor shows except while a box is open, and a conversion error ends
  // up in the error report instead of crossing the event loop.
  void Handle(const std::function<void()>& handler);

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<pelikor::DeviceLink> link_;
  std::unique_ptr<WindowUi> window_ui_;
  bool busy_ = false;
  bool close_held_ = false;
};

}  // namespace pelikor::app

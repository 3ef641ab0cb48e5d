#pragma once
// The window as the device and slot logic sees it: box texts converted between
// Unicode and the device's Windows-1250 bytes, and the two modal boxes.

#include <QLineEdit>
#include <functional>
#include <optional>
#include <QWidget>

#include "flows/handler_ui.h"

namespace pelikor::app {

class WindowUi : public pelikor::HandlerUi {
 public:
  using BoxHooks = pelikor::ModalHooks;

  WindowUi(QWidget* owner, QLineEdit* port, QLineEdit* description, QLineEdit* data, QLineEdit* position,
           BoxHooks hooks);

  std::optional<std::string> BoxText(pelikor::Box box) override;
  void SetBoxText(pelikor::Box box, std::string_view bytes) override;
  void ShowMessage(std::string_view utf8) override;
  void ShowReply(std::string_view bytes) override;
  void ReportError(std::string_view utf8) override;

 private:
  QLineEdit* Edit(pelikor::Box box) const;
  void Modal(const std::function<void()>& show);

  QWidget* owner_;
  QLineEdit* port_;
  QLineEdit* description_;
  QLineEdit* data_;
  QLineEdit* position_;
  BoxHooks hooks_;
};

}  // namespace pelikor::app

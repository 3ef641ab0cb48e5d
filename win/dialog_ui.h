#pragma once
// The window as the device and slot logic sees it: the dialog's boxes, their
// wide text converted to and from the device's Windows-1250 bytes, and the
// two modal boxes.

#include <functional>
#include <optional>
#include <string>

#include "flows/handler_ui.h"
#include "win/message_boxes.h"

class DialogUi : public pelikor::HandlerUi {
 public:
  using BoxHooks = pelikor::ModalHooks;

  DialogUi(HWND dialog, BoxHooks hooks) : dialog_(dialog), hooks_(std::move(hooks)) {}

  std::optional<std::string> BoxText(pelikor::Box box) override;
  void SetBoxText(pelikor::Box box, std::string_view bytes) override;
  void ShowMessage(std::string_view utf8) override;
  void ShowReply(std::string_view bytes) override;
  void ReportError(std::string_view utf8) override;

 private:
  [[nodiscard]] HWND Edit(pelikor::Box box) const;
  void Modal(const std::function<void()>& show);

  HWND dialog_;
  BoxHooks hooks_;
};

// A box's whole text.
std::wstring WindowText(HWND window);

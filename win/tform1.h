#pragma once
// The main window: the dialog resource IDD_FORM1 (form1.rc) with its thirteen
// controls, and four thin click handlers over the same device and slot flows
// as the Qt window's.

#include "win/windows_api.h"

#include <functional>
#include <memory>

#include "device/device_link.h"
#include "win/dialog_ui.h"

class TForm1 {
 public:
  // Loads the window from its resource (not shown yet); nullptr when the
  // system refuses it.
  static std::unique_ptr<TForm1> Create(HINSTANCE instance);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  [[nodiscard]] HWND handle() const { return handle_; }

  void Button1Click(HWND Sender);
  void FormCreate(HWND Sender);
  void FormDestroy(HWND Sender);
  void Button2Click(HWND Sender);
  void Button3Click(HWND Sender);
  void Button4Click(HWND Sender);

 private:
  TForm1() = default;
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
  void Setup(HWND dialog);
  // Runs one handler: no other handler or close can start meanwhile (a box
  // it opens runs a message loop), the wait cursor shows except while a box
  // is open, and a conversion error ends up in the error report.
  void Handle(const std::function<void()>& handler);
  void Close();

  HWND handle_ = nullptr;
  std::unique_ptr<pelikor::DeviceLink> link_;
  std::unique_ptr<DialogUi> ui_;
  bool busy_ = false;
  bool close_held_ = false;
};

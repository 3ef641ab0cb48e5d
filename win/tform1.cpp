#include "win/tform1.h"

#include <commctrl.h>

#include <exception>
#include <utility>

#include "core/cp1250.h"
#include "core/str_to_int.h"
#include "flows/connect_flow.h"
#include "flows/slot_flows.h"
#include "win/description_box.h"
#include "win/form1_ids.h"

namespace {

constexpr int kDescriptionLimit = 16;
constexpr int kDataLimit = 32;
constexpr int kPositionMax = 63;

HICON LoadIconSized(HINSTANCE instance, int id, int size) {
  return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void SetWaitCursor(bool on) { (void)::SetCursor(::LoadCursorW(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

}  // namespace

std::unique_ptr<TForm1> TForm1::Create(HINSTANCE instance) {
  std::unique_ptr<TForm1> form(new TForm1);
  if (!::CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_FORM1), nullptr, &TForm1::DialogProc,
                            reinterpret_cast<LPARAM>(form.get())))
    return nullptr;
  return form;
}

TForm1::~TForm1() {
  if (handle_) ::DestroyWindow(handle_);
}

void TForm1::Setup(HWND dialog) {
  handle_ = dialog;
  const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  // The title bar shows the window's own icon; the task bar and Alt+Tab the application's.
  ::SendMessageW(dialog, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconSized(instance, IDI_WINDOW_ICON, ::GetSystemMetrics(SM_CXSMICON))));
  ::SendMessageW(dialog, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconSized(instance, IDI_APPLICATION_ICON, ::GetSystemMetrics(SM_CXICON))));
  // Limits for typing and pasting only: text the program sets may be longer.
  ::SendDlgItemMessageW(dialog, IDC_EDIT2, EM_LIMITTEXT, kDescriptionLimit, 0);
  ::SendDlgItemMessageW(dialog, IDC_EDIT3, EM_LIMITTEXT, kDataLimit, 0);
  KeepToDeviceCharacters(::GetDlgItem(dialog, IDC_EDIT2));
  // The spinner writes its position into the position box; every step is 1,
  // held or not.
  const HWND updown = ::GetDlgItem(dialog, IDC_UPDOWN1);
  ::SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, IDC_EDIT4)), 0);
  ::SendMessageW(updown, UDM_SETRANGE32, 0, kPositionMax);
  UDACCEL step{0, 1};
  ::SendMessageW(updown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
  ::SendMessageW(updown, UDM_SETPOS32, 0, 0);

  ui_ = std::make_unique<DialogUi>(dialog, DialogUi::BoxHooks{[] { SetWaitCursor(false); }, [] { SetWaitCursor(true); }});
  FormCreate(dialog);
}

void TForm1::FormCreate(HWND) { link_ = std::make_unique<pelikor::DeviceLink>(); }

void TForm1::FormDestroy(HWND) { link_.reset(); }

void TForm1::Button1Click(HWND) { (void)pelikor::ConnectDevice(*link_, *ui_); }

void TForm1::Button3Click(HWND) { (void)pelikor::DisconnectDevice(*link_, *ui_); }

void TForm1::Button2Click(HWND) { (void)pelikor::ReadSlot(*link_, *ui_); }

void TForm1::Button4Click(HWND) { (void)pelikor::WriteSlot(*link_, *ui_); }

void TForm1::Handle(const std::function<void()>& handler) {
  if (busy_) return;
  busy_ = true;
  SetWaitCursor(true);
  try {
    handler();
  } catch (const pelikor::ConversionError& e) {
    // The text that failed came from the device or a box: Windows-1250 bytes.
    ui_->ReportError(pelikor::Cp1250ToUtf8ForDisplay(e.message()));
  } catch (const std::exception& e) {
    // Nothing else is expected; still no error may leave the window procedure.
    ui_->ReportError(e.what());
  }
  SetWaitCursor(false);
  busy_ = false;
  if (std::exchange(close_held_, false)) Close();
}

void TForm1::Close() {
  if (busy_) {
    close_held_ = true;
    return;
  }
  ::DestroyWindow(handle_);
}

INT_PTR CALLBACK TForm1::DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* form = reinterpret_cast<TForm1*>(l);
    ::SetWindowLongPtrW(dialog, DWLP_USER, l);
    form->Setup(dialog);
    return TRUE;  // the focus goes to the first tab stop, Button1
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  if (!form) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(w) == BN_CLICKED) {
        const auto sender = reinterpret_cast<HWND>(l);
        switch (LOWORD(w)) {
          case IDC_BUTTON1: form->Handle([&] { form->Button1Click(sender); }); return TRUE;
          case IDC_BUTTON2: form->Handle([&] { form->Button2Click(sender); }); return TRUE;
          case IDC_BUTTON3: form->Handle([&] { form->Button3Click(sender); }); return TRUE;
          case IDC_BUTTON4: form->Handle([&] { form->Button4Click(sender); }); return TRUE;
          // Enter in a box and Escape: there is no default and no cancel button.
          case IDOK:
          case IDCANCEL: return TRUE;
          default: break;
        }
      }
      return FALSE;
    case WM_CLOSE:
      form->Close();
      return TRUE;
    case WM_DESTROY:
      form->FormDestroy(dialog);
      form->handle_ = nullptr;
      ::PostQuitMessage(0);
      return TRUE;
    default:
      return FALSE;
  }
}

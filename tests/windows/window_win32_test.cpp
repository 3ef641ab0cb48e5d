// pelikor.exe as a user drives it, from another program: the window found
// by its title, its controls by their IDs (win/form1_ids.h), clicks and text
// sent as messages, and every modal box it opens read and closed with its OK
// button by a second thread, as the handler that opened it waits for it.
// The device is the simulator on COM6, which the Linux side (wine_test.cpp)
// starts in each reply style before it runs one case here.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/wide_text.h"
#include "tests/support/window_cases.h"
#include "win/form1_ids.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace wc = pelikor::testing::window_cases;

fs::path Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(std::wstring(self, n)).parent_path() / name;
}

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  const int n = ::GetClassNameW(w, name, 64);
  return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A window's text, asked of the thread that owns it (which may be in a modal box's loop).
std::wstring TextOf(HWND w) {
  std::vector<wchar_t> buffer(1024);
  DWORD_PTR n = 0;
  if (!::SendMessageTimeoutW(w, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                             10000, &n))
    return L"<no answer>";
  return std::wstring(buffer.data(), n);
}

std::string Utf8(const std::wstring& w) { return pelikor::Utf8FromWide(w); }

// A modal box as it was shown.
struct Seen {
  std::wstring title;
  std::string text;
  bool error_icon = false;
};

// pelikor.exe, started (as exe_name, a copy, where given) and its window found.
class Pelikor {
 public:
  explicit Pelikor(const fs::path& exe = Beside(L"pelikor.exe")) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process_)) {
      ADD_FAILURE() << "cannot start " << exe.string() << ": " << ::GetLastError();
      return;
    }
    (void)::WaitForInputIdle(process_.hProcess, 30000);
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (!main_ && std::chrono::steady_clock::now() < give_up) {
      ::EnumWindows(
          [](HWND w, LPARAM self) -> BOOL {
            auto* p = reinterpret_cast<Pelikor*>(self);
            DWORD pid = 0;
            const DWORD thread = ::GetWindowThreadProcessId(w, &pid);
            if (pid != p->process_.dwProcessId || ClassOf(w) != L"#32770" || !::IsWindowVisible(w)) return TRUE;
            p->main_ = w;
            p->thread_ = thread;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(this));
      if (!main_) std::this_thread::sleep_for(20ms);
    }
    if (!main_) ADD_FAILURE() << "pelikor.exe showed no window";
    answerer_ = std::thread([this] { Answer(); });
  }

  ~Pelikor() {
    stop_ = true;
    if (answerer_.joinable()) answerer_.join();
    if (process_.hProcess) {
      if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(process_.hProcess, 99);
      ::CloseHandle(process_.hProcess);
      ::CloseHandle(process_.hThread);
    }
  }

  [[nodiscard]] HWND main() const { return main_; }
  [[nodiscard]] HWND Control(int id) const { return ::GetDlgItem(main_, id); }
  [[nodiscard]] std::wstring Text(int id) const { return TextOf(Control(id)); }

  void Type(int id, const std::wstring& text) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 10000,
                          &ignored);
  }

  // Presses the button and returns once its handler has ended, every box it
  // opened answered meanwhile.
  bool Click(int id) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(Control(id), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored) != 0;
  }

  // Called with each box before it is closed (on the answering thread).
  void OnBox(std::function<void(HWND)> look) {
    std::lock_guard lock(mutex_);
    look_ = std::move(look);
  }

  // The boxes shown since the last call.
  std::vector<Seen> TakeSeen() {
    std::lock_guard lock(mutex_);
    return std::exchange(seen_, {});
  }

  // Closes the window as its close button does; the exit code, -1 if it did not end.
  int Close() {
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    return WaitForEnd();
  }

  // The exit code once the program has ended, -1 if it did not.
  int WaitForEnd() {
    if (::WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }

 private:
  // The message box and the error report are the system's dialogs (#32770)
  // on the window's thread; the text is the static 0xFFFF, the icon an SS_ICON static.
  HWND FindBox() {
    struct Search {
      HWND main, found;
    } s{main_, nullptr};
    ::EnumThreadWindows(
        thread_,
        [](HWND w, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<Search*>(l);
          if (w == s->main || ClassOf(w) != L"#32770" || !::IsWindowVisible(w)) return TRUE;
          s->found = w;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }

  static bool HasVisibleIcon(HWND box) {
    bool found = false;
    ::EnumChildWindows(
        box,
        [](HWND c, LPARAM l) -> BOOL {
          const auto style = ::GetWindowLongW(c, GWL_STYLE);
          if (ClassOf(c) == L"Static" && (style & SS_TYPEMASK) == SS_ICON && ::IsWindowVisible(c) &&
              ::SendMessageW(c, STM_GETICON, 0, 0) != 0)
            *reinterpret_cast<bool*>(l) = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  void Answer() {
    while (!stop_) {
      const HWND box = FindBox();
      if (!box) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      const HWND text = ::GetDlgItem(box, 0xFFFF);
      Seen seen{TextOf(box), text ? Utf8(TextOf(text)) : std::string("<no text>"), HasVisibleIcon(box)};
      std::function<void(HWND)> look;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
        look = look_;
      }
      if (look) look(box);
      ::PostMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      const auto give_up = std::chrono::steady_clock::now() + 10s;
      while (::IsWindow(box) && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
    }
  }

  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
  DWORD thread_ = 0;
  std::thread answerer_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::function<void(HWND)> look_;
};

int ButtonId(wc::Button b) {
  switch (b) {
    case wc::Button::kConnect: return IDC_BUTTON1;
    case wc::Button::kRead: return IDC_BUTTON2;
    case wc::Button::kDisconnect: return IDC_BUTTON3;
    case wc::Button::kWrite: return IDC_BUTTON4;
  }
  return 0;
}

int FieldId(wc::Field f) {
  switch (f) {
    case wc::Field::kPort: return IDC_EDIT1;
    case wc::Field::kDescription: return IDC_EDIT2;
    case wc::Field::kData: return IDC_EDIT3;
  }
  return 0;
}

// --- the clicks of the shared table, against the simulator on COM6 ---

class WindowCases : public ::testing::TestWithParam<wc::Case> {};

TEST_P(WindowCases, AsClicked) {
  const wc::Case& c = GetParam();
  Pelikor app;
  ASSERT_TRUE(app.main());
  // COM6, the box's own start text, is the simulator; COM99 is mapped to nothing.
  if (c.wrong_port) app.Type(IDC_EDIT1, L"COM99");
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const wc::Step& step = c.steps[i];
    for (const auto& [field, text] : step.typed) app.Type(FieldId(field), pelikor::WideFromUtf8(text));
    ASSERT_TRUE(app.Click(ButtonId(step.click))) << "step " << i << ": the handler did not end";
    const std::vector<Seen> seen = app.TakeSeen();
    ASSERT_EQ(seen.size(), step.shown.size()) << "step " << i;
    for (std::size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].text, step.shown[k].text) << "step " << i;
      EXPECT_EQ(seen[k].error_icon, step.shown[k].error) << "step " << i << ": " << seen[k].text;
      EXPECT_EQ(seen[k].title, L"pelikor") << "step " << i;
    }
  }
  EXPECT_EQ(Utf8(app.Text(IDC_EDIT2)), c.description);
  EXPECT_EQ(Utf8(app.Text(IDC_EDIT3)), c.data);
  EXPECT_EQ(app.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowCases, ::testing::ValuesIn(wc::Cases()),
                         [](const auto& info) { return info.param.name; });

// --- the window as it opens, without a device ---

TEST(Window, OpensAsItsDescriptionSays) {
  Pelikor app;
  ASSERT_TRUE(app.main());
  EXPECT_EQ(TextOf(app.main()), L"Pelikor");
  // The labels' text measured in the window's font (its handle is the other process's).
  const HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  // The dialog is laid out in Tahoma's dialog units, which follow the font's
  // text height: 13 pixels on Windows at 96 dpi, where the pixels are those of
  // the table; Wine's Tahoma is 12 high, and the layout shrinks with it.
  // Dialog units round to whole pixels: a pixel either way (one and a half
  // where the scaled pixel is not whole).
  const HDC dc = ::GetDC(app.main());
  const HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  ASSERT_TRUE(::GetTextMetricsW(dc, &metrics));
  const auto y = [&](long px) { return static_cast<double>(px) * metrics.tmHeight / 13; };
  RECT client{};
  ::GetClientRect(app.main(), &client);
  EXPECT_NEAR(client.right, 339, 1);
  EXPECT_NEAR(client.bottom, y(206), 1.5);
  struct Row {
    int id;
    RECT at;  // left, top, width, height
    const wchar_t* text;
  };
  const Row rows[] = {
      {IDC_BUTTON1, {16, 16, 75, 25}, L"P\u0158IPOJIT"}, {IDC_EDIT1, {108, 18, 121, 21}, L"COM6"},
      {IDC_BUTTON2, {16, 112, 75, 25}, L"\u010Cti"},      {IDC_BUTTON3, {16, 47, 75, 25}, L"ODPOJIT"},
      {IDC_EDIT2, {160, 114, 121, 21}, L"Popis"},         {IDC_EDIT3, {97, 152, 199, 21}, L"F0F7"},
      {IDC_EDIT4, {162, 67, 25, 21}, L"0"},               {IDC_BUTTON4, {16, 150, 75, 25}, L"Zapi\u0161"},
      {IDC_UPDOWN1, {187, 67, 16, 21}, L""},              {IDC_LABEL1, {207, 70, 0, 13}, L"Pozice"},
      {IDC_LABEL2, {302, 154, 0, 13}, L"Data"},           {IDC_LABEL3, {300, 117, 0, 13}, L"Popis"},
      {IDC_LABEL4, {232, 24, 0, 13}, L"Port pro komunikaci"},
  };
  for (const Row& r : rows) {
    const HWND w = app.Control(r.id);
    ASSERT_TRUE(w) << r.id;
    RECT at{};
    ::GetWindowRect(w, &at);
    ::MapWindowPoints(nullptr, app.main(), reinterpret_cast<POINT*>(&at), 2);
    EXPECT_NEAR(at.left, r.at.left, 1) << r.id;
    EXPECT_NEAR(at.top, y(r.at.top), 1.5) << r.id;
    if (r.at.right > 0) {
      EXPECT_NEAR(at.right - at.left, r.at.right, 1) << r.id;
      EXPECT_NEAR(at.bottom - at.top, y(r.at.bottom), 1.5) << r.id;
    } else {
      // A label holds its whole text, inside the window.
      SIZE text{};
      ::GetTextExtentPoint32W(dc, r.text, static_cast<int>(wcslen(r.text)), &text);
      EXPECT_GE(at.right - at.left, text.cx) << r.id;
      EXPECT_LE(at.right, 339) << r.id;
    }
    if (r.id != IDC_UPDOWN1) {
      EXPECT_EQ(TextOf(w), r.text) << r.id;
    }
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(app.main(), dc);
  ::DeleteObject(font);

  // Tab order and tab stops, as the resource lists them.
  const int order[] = {IDC_BUTTON1, IDC_EDIT1, IDC_BUTTON2, IDC_BUTTON3, IDC_EDIT2, IDC_EDIT3, IDC_EDIT4, IDC_BUTTON4};
  HWND at = app.Control(IDC_BUTTON1);
  for (std::size_t i = 1; i <= std::size(order); ++i) {
    at = ::GetNextDlgTabItem(app.main(), at, FALSE);
    EXPECT_EQ(::GetDlgCtrlID(at), order[i % std::size(order)]) << i;
  }
  EXPECT_FALSE(::GetWindowLongW(app.Control(IDC_UPDOWN1), GWL_STYLE) & WS_TABSTOP);
  for (const int id : {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3, IDC_BUTTON4})
    EXPECT_EQ(::GetWindowLongW(app.Control(id), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "a default button: " << id;

  // The limits, the read-only position box and its spinner.
  EXPECT_EQ(::SendMessageW(app.Control(IDC_EDIT2), EM_GETLIMITTEXT, 0, 0), 16);
  EXPECT_EQ(::SendMessageW(app.Control(IDC_EDIT3), EM_GETLIMITTEXT, 0, 0), 32);
  EXPECT_TRUE(::GetWindowLongW(app.Control(IDC_EDIT4), GWL_STYLE) & ES_READONLY);
  const HWND updown = app.Control(IDC_UPDOWN1);
  // UDM_GETRANGE, not its 32-bit form: that one writes into this process's memory.
  const auto range = static_cast<DWORD>(::SendMessageW(updown, UDM_GETRANGE, 0, 0));
  EXPECT_EQ(HIWORD(range), 0);
  EXPECT_EQ(LOWORD(range), 63);
  EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageW(updown, UDM_GETBUDDY, 0, 0)), app.Control(IDC_EDIT4));
  // Resizable, with minimise and maximise. (Its icons: resource_tests; Wine
  // answers WM_GETICON from another process with none.)
  const auto style = ::GetWindowLongW(app.main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_EQ(app.Close(), 0);
}

// The spinner steps the position box by one and stops at 0 and 63.
TEST(Window, SpinnerKeepsThePositionFrom0To63) {
  Pelikor app;
  ASSERT_TRUE(app.main());
  // The arrow keys in the position box step the spinner, as its arrows do.
  const HWND box = app.Control(IDC_EDIT4);
  const auto key = [&](UINT vk) { ::SendMessageW(box, WM_KEYDOWN, vk, 0); };
  key(VK_DOWN);
  EXPECT_EQ(app.Text(IDC_EDIT4), L"0");
  for (int i = 0; i < 70; ++i) key(VK_UP);
  EXPECT_EQ(app.Text(IDC_EDIT4), L"63");
  key(VK_DOWN);
  EXPECT_EQ(app.Text(IDC_EDIT4), L"62");
  EXPECT_EQ(app.Close(), 0);
}

// A close while a handler runs (here: its box is open) waits for the
// handler's end; then the window closes and the program ends.
TEST(Window, CloseDuringAHandlerIsHeld) {
  Pelikor app;
  ASSERT_TRUE(app.main());
  bool open_after_close = false;
  app.OnBox([&](HWND) {
    ::PostMessageW(app.main(), WM_CLOSE, 0, 0);
    // The close has reached the window once a message sent after it is answered.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(app.main(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    open_after_close = ::IsWindowVisible(app.main());
  });
  DWORD_PTR ignored = 0;
  // Sent without waiting: the window ends once the handler has.
  ::SendMessageTimeoutW(app.Control(IDC_BUTTON2), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored);
  EXPECT_TRUE(open_after_close);
  ASSERT_EQ(app.TakeSeen().size(), 1u);
  EXPECT_EQ(app.WaitForEnd(), 0);
}

// The description box takes only what the device can store, typed or pasted.
TEST(Window, DescriptionBoxTakesOnlyDeviceCharacters) {
  Pelikor app;
  ASSERT_TRUE(app.main());
  const HWND box = app.Control(IDC_EDIT2);
  app.Type(IDC_EDIT2, L"");
  for (const wchar_t c : std::wstring(L"Řeč ñ♪	")) ::SendMessageW(box, WM_CHAR, c, 0);
  EXPECT_EQ(app.Text(IDC_EDIT2), L"Řeč ");
  const auto paste = [&](const std::wstring& text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(::GlobalLock(data)));
    ::GlobalUnlock(data);
    ::SetClipboardData(CF_UNICODETEXT, data);
    ::CloseClipboard();
    ::SendMessageW(box, EM_SETSEL, 0xFFFF, 0xFFFF);
    ::SendMessageW(box, WM_PASTE, 0, 0);
  };
  paste(L"a	b");  // refused whole
  EXPECT_EQ(app.Text(IDC_EDIT2), L"Řeč ");
  // Cut at the limit, as the limit cuts it, before the check sees it.
  paste(std::wstring(12, L'x') + L"♪");
  EXPECT_EQ(app.Text(IDC_EDIT2), L"Řeč " + std::wstring(12, L'x'));
  EXPECT_EQ(app.Close(), 0);
}

// Enter presses the button that has the focus; with the focus in a box it
// presses none (there is no default button), nor does Escape close the window.
TEST(Window, EnterPressesTheFocusedButtonOnly) {
  Pelikor app;
  ASSERT_TRUE(app.main());
  WPARAM marker = 0x7FFFFF00;  // a limit of the port box no one types to
  const auto key = [&](int id, UINT vk) {
    ::SendMessageW(app.main(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(app.Control(id)), TRUE);
    // Through the message loop, as a key press comes; then a marker behind
    // it in the queue, taken once the keys have been (and a box they opened is up).
    ::PostMessageW(app.Control(id), WM_KEYDOWN, vk, 1);
    ::PostMessageW(app.Control(id), WM_KEYUP, vk, 0xC0000001);
    ::PostMessageW(app.Control(IDC_EDIT1), EM_SETLIMITTEXT, ++marker, 0);
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    DWORD_PTR limit = 0;
    while (limit != marker && std::chrono::steady_clock::now() < give_up)
      ::SendMessageTimeoutW(app.Control(IDC_EDIT1), EM_GETLIMITTEXT, 0, 0, SMTO_NORMAL, 1000, &limit);
    // Then the handler's end: the window answers once it is back in its own loop.
    while (!::IsWindowEnabled(app.main()) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(10ms);
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(app.main(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    return app.TakeSeen();
  };
  const auto pressed = key(IDC_BUTTON2, VK_RETURN);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].text, wc::kNotConnected);
  EXPECT_TRUE(key(IDC_EDIT3, VK_RETURN).empty());
  EXPECT_TRUE(key(IDC_EDIT3, VK_ESCAPE).empty());
  EXPECT_TRUE(::IsWindowVisible(app.main()));
  EXPECT_EQ(app.Close(), 0);
}

// The boxes carry the executable's name: a renamed copy says its own.
TEST(Window, BoxesAreTitledWithTheExecutablesName) {
  const fs::path copy = fs::temp_directory_path() / L"jiny-nazev.exe";
  std::error_code ignored;
  fs::copy_file(Beside(L"pelikor.exe"), copy, fs::copy_options::overwrite_existing, ignored);
  {
    Pelikor app(copy);
    ASSERT_TRUE(app.main());
    ASSERT_TRUE(app.Click(IDC_BUTTON2));
    const auto seen = app.TakeSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, L"jiny-nazev");
    EXPECT_EQ(seen[0].text, wc::kNotConnected);
    EXPECT_FALSE(seen[0].error_icon);
    EXPECT_EQ(app.Close(), 0);
  }
  fs::remove(copy, ignored);
}

}  // namespace

/*
 * Shows a real warning box and checks it from a second thread, since the showing thread is blocked
 * until the box is answered. The observer notes the windows' state while the box is open, and the
 * test compares that with the state afterwards.
 */
#include "ProcessDriver.h"
#include "Warning.h"

#include <gtest/gtest.h>

#include <future>

namespace {

class TestWindow {
 public:
  explicit TestWindow(DWORD exStyle)
      : handle_(CreateWindowExW(exStyle, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {}
  ~TestWindow() { DestroyWindow(handle_); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Handle() const { return handle_; }
  bool TopMost() const { return (GetWindowLongPtrW(handle_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

 private:
  HWND handle_;
};

// The defaults are the opposite of what the test expects, so a box that never appears fails it.
struct WhileOpen {
  SeenMessageBox box;
  bool mainWindowEnabled = true;
  bool splashTopMost = true;
};

// From another thread: waits for this process's message box, notes the state
// of the windows while it is open, and presses OK.
WhileOpen ObserveAndAnswer(const TestWindow& mainWindow, const TestWindow& splash) {
  WhileOpen seen;
  // Gives up after 500 tries 20 ms apart, about ten seconds.
  for (int attempt = 0; attempt < 500; ++attempt) {
    // The system's window class for dialogs, message boxes included.
    if (HWND box = FindVisibleWindow(GetCurrentProcessId(), L"#32770")) {
      // Both states are read before OK is pressed, because closing the box restores them.
      seen.mainWindowEnabled = IsWindowEnabled(mainWindow.Handle());
      seen.splashTopMost = splash.TopMost();
      seen.box = AnswerWithOk(box);
      break;
    }
    Sleep(20);
  }
  return seen;
}

TEST(Warning, ShowsItsTextUnderItsCaptionModallyAboveTheSplash) {
  TestWindow mainWindow(0);
  TestWindow splash(WS_EX_TOPMOST);
  SetForegroundWindow(mainWindow.Handle());
  SetActiveWindow(mainWindow.Handle());
  const Warning warning(L"Атлас");

  // Has to start before ShowFormatted, which returns only once the observer has pressed OK.
  auto observer = std::async(std::launch::async, ObserveAndAnswer, std::cref(mainWindow), std::cref(splash));
  warning.ShowFormatted("\xC2\xE5\xF0\xF1\xB3\xFF %s", {"4.0 ґ"});  // "Версія %s" in Windows-1251, a UTF-8 argument
  const WhileOpen seen = observer.get();

  EXPECT_EQ(seen.box.caption, L"Атлас");
  EXPECT_EQ(seen.box.text, L"Версія 4.0 ґ");
  EXPECT_EQ(seen.box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(seen.mainWindowEnabled);
  EXPECT_FALSE(seen.splashTopMost);
  EXPECT_TRUE(IsWindowEnabled(mainWindow.Handle()));
  EXPECT_TRUE(splash.TopMost());
  EXPECT_EQ(GetActiveWindow(), mainWindow.Handle());
}

}  // namespace

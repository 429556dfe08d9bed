#include "Warning.h"

#include "TextConversion.h"
#include "portable/TextFormat.h"

#include <windows.h>

#include <vector>

namespace {

// Top-most windows of this thread (the splash) would cover the box: they lose
// their top-most place while it is open and get it back afterwards.
class ScopedNormalTopMosts {
 public:
  ScopedNormalTopMosts() {
    EnumThreadWindows(GetCurrentThreadId(), &ScopedNormalTopMosts::Collect, reinterpret_cast<LPARAM>(this));
    for (HWND window : windows_)
      SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~ScopedNormalTopMosts() {
    for (HWND window : windows_)
      if (IsWindow(window)) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ScopedNormalTopMosts(const ScopedNormalTopMosts&) = delete;
  ScopedNormalTopMosts& operator=(const ScopedNormalTopMosts&) = delete;

 private:
  static BOOL CALLBACK Collect(HWND window, LPARAM self) {
    if (IsWindowVisible(window) && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
      reinterpret_cast<ScopedNormalTopMosts*>(self)->windows_.push_back(window);
    return TRUE;
  }

  std::vector<HWND> windows_;
};

}  // namespace

void Warning::Show(const std::string& text) const { ShowWide(WideFromCp1251(text)); }

void Warning::ShowFormatted(const std::string& format, std::initializer_list<std::string> args) const {
  std::vector<std::wstring> wideArgs;
  for (const std::string& arg : args) wideArgs.push_back(WideFromUtf8(arg));
  ShowWide(FormatText(WideFromCp1251(format), wideArgs));
}

void Warning::ShowWide(const std::wstring& text) const {
  const HWND previouslyActive = GetActiveWindow();
  {
    const ScopedNormalTopMosts normalTopMosts;
    // No owner and task-modal: every window of the application is
    // disabled while the box is open.
    MessageBoxW(nullptr, text.c_str(), caption_.c_str(), MB_ICONWARNING | MB_OK | MB_TASKMODAL);
  }
  if (previouslyActive && IsWindow(previouslyActive)) SetActiveWindow(previouslyActive);
}

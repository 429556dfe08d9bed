#pragma once
// One run of NIVRAAtlas.exe driven as a user would: its windows found by
// process id and class, texts read, keys typed, buttons pressed. While it
// waits, the test thread keeps its own windows' messages flowing.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;

class LauncherRun {
 public:
  explicit LauncherRun(const std::wstring& arguments, const std::filesystem::path& currentDirectory = {});
  // Ends the program if it still runs.
  ~LauncherRun();
  LauncherRun(const LauncherRun&) = delete;
  LauncherRun& operator=(const LauncherRun&) = delete;

  bool Started() const { return process_.hProcess != nullptr; }
  // A visible top-level window of the program with that class, or null;
  // found once the program is back in a message loop.
  HWND WaitForWindow(const std::wstring& className, std::chrono::milliseconds limit = 15s) const;
  // The same, at once, whatever the program is doing.
  HWND WaitForWindowWhileBusy(const std::wstring& className, std::chrono::milliseconds limit = 15s) const;
  // The text of the next message box, which is then answered with OK.
  std::optional<std::wstring> AnswerMessageBox(std::chrono::milliseconds limit = 15s) const;
  // The exit code, or nothing when the program still runs at the limit.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds limit = 15s) const;

 private:
  PROCESS_INFORMATION process_{};
};

// Handles this thread's messages for a while.
void PumpMessages(std::chrono::milliseconds duration);
// A window's text, read with WM_GETTEXT (also across processes).
std::wstring TextOf(HWND window);
// The first descendant of `parent` with that class (and text, when given).
HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring* text = nullptr);
// The client area of a window in screen coordinates.
RECT ClientRectOnScreen(HWND window);
// Replaces an edit field's text by typing it.
void TypeInto(HWND edit, const std::wstring& text);

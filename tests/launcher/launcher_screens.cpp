// Poses NIVRAAtlas.exe for the README's screenshots; the caller takes them.
// Starts the launcher with the given arguments on a directory it must ask
// for, moves the first warning off the splash and prints
// "splash <left> <top> <width> <height>"; after a line on standard input it
// answers the warning and prints "dialog ..." for the search dialog; after
// another line it cancels the dialog and waits for the launcher's end.
#include "LauncherRun.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Announce(const char* what, HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  std::printf("%s %ld %ld %ld %ld\n", what, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  std::fflush(stdout);
}

void AwaitCaller() {
  std::string line;
  std::getline(std::cin, line);
}

int Fail(const char* what) {
  std::fprintf(stderr, "launcher_screens: %s\n", what);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring arguments;
  for (int i = 1; i < argc; ++i) arguments += std::wstring(i > 1 ? L" " : L"") + L"\"" + argv[i] + L"\"";
  LauncherRun run(arguments);
  if (!run.Started()) return Fail("NIVRAAtlas.exe did not start");

  HWND box = run.WaitForWindow(L"#32770");
  HWND splash = run.WaitForWindow(L"TSplashForm");
  if (!box || !splash) return Fail("no warning over the splash");
  SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages(500ms);
  Announce("splash", splash);
  AwaitCaller();

  if (!run.AnswerMessageBox()) return Fail("the warning went away");
  HWND dialog = run.WaitForWindow(L"TfrmSearchPath");
  if (!dialog) return Fail("no search dialog");
  PumpMessages(500ms);
  Announce("dialog", dialog);
  AwaitCaller();

  PostMessageW(dialog, WM_CLOSE, 0, 0);
  return run.WaitForExit() == 0u ? 0 : Fail("the launcher did not end with 0");
}

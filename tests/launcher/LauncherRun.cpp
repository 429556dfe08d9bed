/*
 * Starts NIVRAAtlas.exe as a child process and works its windows from outside through window
 * messages. A test constructs a LauncherRun, waits for windows or message boxes and may wait for
 * the exit code; destruction ends a program that is still running. The waits poll through
 * WaitUntil, which pumps the test thread's own messages between tries.
 */
#include "LauncherRun.h"

#include "ProcessDriver.h"

namespace {

// Passed through the LPARAM of EnumChildWindows. A null text matches any text.
struct ChildSearch {
  const std::wstring& className;
  const std::wstring* text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM state) {
  auto& search = *reinterpret_cast<ChildSearch*>(state);
  // The class is compared first, so TextOf, which may wait on the other program, runs only for
  // children of the right class.
  if (ClassName(child) != search.className || (search.text && TextOf(child) != *search.text)) return TRUE;
  search.found = child;
  return FALSE;
}

// The condition is tested before the clock, so even a limit of zero tests it once.
template <class Condition>
bool WaitUntil(std::chrono::milliseconds limit, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpMessages(20ms);
  }
  return true;
}

}  // namespace

LauncherRun::LauncherRun(const std::wstring& arguments, const std::filesystem::path& currentDirectory) {
  const std::filesystem::path program = BesideTestProgram(L"NIVRAAtlas.exe");
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write to the command line, so it gets the string's own buffer. An empty
  // directory means the child inherits the test's.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &process_))
    process_ = {};
}

LauncherRun::~LauncherRun() {
  if (!Started()) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    // TerminateProcess returns before the process is gone, so wait for its real end.
    WaitForSingleObject(process_.hProcess, INFINITE);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND LauncherRun::WaitForWindowWhileBusy(const std::wstring& className, std::chrono::milliseconds limit) const {
  HWND found = nullptr;
  WaitUntil(limit, [&] { return (found = FindVisibleWindow(process_.dwProcessId, className.c_str())) != nullptr; });
  return found;
}

// Returns the window even if it does not answer in time; that check can add 5 seconds to the
// limit.
HWND LauncherRun::WaitForWindow(const std::wstring& className, std::chrono::milliseconds limit) const {
  HWND found = WaitForWindowWhileBusy(className, limit);
  // A window is visible before the step that shows it has finished; the
  // program answers a sent message only when it is back in its loop.
  if (found) SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  return found;
}

// The limit applies twice, to the box appearing and to it closing. The text is returned even if
// the box stays open.
std::optional<std::wstring> LauncherRun::AnswerMessageBox(std::chrono::milliseconds limit) const {
  constexpr int MessageBoxTextControl = 0xFFFF;
  HWND box = WaitForWindow(L"#32770", limit);
  if (!box) return std::nullopt;
  const std::wstring text = TextOf(GetDlgItem(box, MessageBoxTextControl));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // The next box may only be looked for once this one is gone.
  WaitUntil(limit, [&] { return !IsWindow(box) || !IsWindowVisible(box); });
  return text;
}

std::optional<DWORD> LauncherRun::WaitForExit(std::chrono::milliseconds limit) const {
  if (!WaitUntil(limit, [&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }))
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// Runs at least once, even for a zero duration, and sleeps up to 5 ms at a time unless input
// arrives.
void PumpMessages(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < until);
}

// A timeout gives an empty string, just like a window without text.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           5000, &length))
    return {};
  // Drops the terminator, and the rest if the text became shorter between the two messages.
  text.resize(length);
  return text;
}

HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring* text) {
  ChildSearch search{className, text};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT ClientRectOnScreen(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // Converts the rectangle as two points, its top left and bottom right corners.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

void TypeInto(HWND edit, const std::wstring& text) {
  // Posted like real input, so it keeps its order with later posted clicks.
  PostMessageW(edit, EM_SETSEL, 0, -1);
  // Backspace deletes the selection made above, so the new text replaces the old.
  PostMessageW(edit, WM_CHAR, VK_BACK, 0);
  for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
}

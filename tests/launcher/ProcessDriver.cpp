/*
 * Starts a program and polls it until it ends or the time limit passes, looking between waits for
 * top-level windows by process id and class. A window once found goes into a set of handled
 * handles, which keeps it from being answered or closed twice while it is still on screen. Replies
 * are posted, not sent, so the polling loop goes on while the program reacts to them.
 */
#include "ProcessDriver.h"

#include <set>

namespace {

constexpr int MessageBoxTextControl = 0xFFFF;
constexpr wchar_t MessageBoxClass[] = L"#32770";
constexpr wchar_t MainWindowClass[] = L"TfrmMainForm";

// The buffer has room for the terminator, which the resize to the copied count cuts off again:
// "Atlas" takes 6 characters and ends as 5. A null window or an empty text gives an empty string.
std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct WindowSearch {
  DWORD processId;
  const wchar_t* className;
  const std::set<HWND>* handled;
  HWND found = nullptr;
};

// A visible top-level window of the process, of the class, not handled yet.
BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM search) {
  auto& wanted = *reinterpret_cast<WindowSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // TRUE goes on to the next window and FALSE ends the enumeration, so the first match is kept.
  if (owner != wanted.processId || !IsWindowVisible(window) || ClassName(window) != wanted.className ||
      wanted.handled->contains(window))
    return TRUE;
  wanted.found = window;
  return FALSE;
}

HWND FindNewWindow(DWORD processId, const wchar_t* className, const std::set<HWND>& handled) {
  WindowSearch search{processId, className, &handled};
  EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM buttons) {
  if (ClassName(child) == L"Button" && IsWindowVisible(child))
    reinterpret_cast<std::vector<HWND>*>(buttons)->push_back(child);
  return TRUE;
}

struct ProcessHandles {
  PROCESS_INFORMATION info{};
  ~ProcessHandles() {
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
  }
};

}  // namespace

std::wstring ClassName(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, ARRAYSIZE(name));
  return std::wstring(name, static_cast<size_t>(length));
}

HWND FindVisibleWindow(DWORD processId, const wchar_t* className) { return FindNewWindow(processId, className, {}); }

SeenMessageBox AnswerWithOk(HWND box) {
  SeenMessageBox seen{WindowText(box), WindowText(GetDlgItem(box, MessageBoxTextControl)), {}};
  std::vector<HWND> buttons;
  EnumChildWindows(box, CollectButton, reinterpret_cast<LPARAM>(&buttons));
  for (HWND button : buttons) seen.buttons.push_back(WindowText(button));
  // A lone button is clicked directly, whatever its id or caption; among several, the IDOK command
  // gives the answer without a search through the captions.
  if (buttons.size() == 1)
    PostMessageW(buttons.front(), BM_CLICK, 0, 0);
  else
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  return seen;
}

std::filesystem::path BesideTestProgram(const std::wstring& fileName) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path() / fileName;
}

ProgramRun RunAnsweringMessageBoxes(const std::filesystem::path& program, const std::wstring& arguments,
                                    const std::filesystem::path& workingDirectory,
                                    std::chrono::milliseconds timeLimit) {
  // The quotes keep a path with blanks together as the first argument. CreateProcessW may write to
  // the command line, so it gets a modifiable string.
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ProcessHandles process;
  ProgramRun run;
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &process.info))
    return run;

  std::set<HWND> handled;
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  while (WaitForSingleObject(process.info.hProcess, 20) == WAIT_TIMEOUT) {
    if (std::chrono::steady_clock::now() > deadline) {
      // TerminateProcess returns before the process is gone, hence the second wait. The boxes seen
      // so far are returned, with `finished` still false.
      TerminateProcess(process.info.hProcess, 1);
      WaitForSingleObject(process.info.hProcess, INFINITE);
      return run;
    }
    if (HWND box = FindNewWindow(process.info.dwProcessId, MessageBoxClass, handled)) {
      // The click is only posted, so the next poll may still see this box.
      handled.insert(box);
      run.boxes.push_back(AnswerWithOk(box));
    }
    if (HWND mainWindow = FindNewWindow(process.info.dwProcessId, MainWindowClass, handled)) {
      handled.insert(mainWindow);
      run.mainWindowShown = true;
      PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    }
  }
  run.finished = true;
  GetExitCodeProcess(process.info.hProcess, &run.exitCode);
  return run;
}

// Only the pointer to the name is kept: the string must outlive the object, as a literal does.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
  SetEnvironmentVariableW(name, value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { SetEnvironmentVariableW(name_, nullptr); }

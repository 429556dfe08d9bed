#pragma once
// Plays the user of NIVRAAtlas.exe started from a test: answers its message
// boxes with OK, collects what they said, and closes the main window once it
// has appeared.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;
};

struct ProgramRun {
  std::vector<SeenMessageBox> boxes;
  bool mainWindowShown = false;
  bool finished = false;  // false: it was still running at the time limit and was ended
  DWORD exitCode = 0;
};

// The window class name of a window.
std::wstring ClassName(HWND window);
// A visible top-level window of the process with that class, or null.
HWND FindVisibleWindow(DWORD processId, const wchar_t* className);
// Reads a message box and presses its OK button.
SeenMessageBox AnswerWithOk(HWND box);

// A file in the folder of the running test program.
std::filesystem::path BesideTestProgram(const std::wstring& fileName);

// Starts `program` with `arguments` (in `workingDirectory`, when given),
// presses OK in every message box it shows and closes its main window when it
// appears, until it ends; returns what was seen and its exit code.
ProgramRun RunAnsweringMessageBoxes(const std::filesystem::path& program, const std::wstring& arguments,
                                    const std::filesystem::path& workingDirectory = {},
                                    std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

// Sets an environment variable for this process and the programs it starts.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const wchar_t* name, const std::wstring& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  const wchar_t* name_;
};

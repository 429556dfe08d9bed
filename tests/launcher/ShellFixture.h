#pragma once
// What the tests that drive NIVRAAtlas.exe through its start share: the
// data directories, the WebBrowser stand-in and the steps of a run.
#include "LauncherRun.h"
#include "ProcessDriver.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

extern const std::wstring DirectoryNotFoundUkr;
extern const std::wstring DirectoryNotFoundEng;
extern const std::wstring BrowserRequiredUkr;

// Data directories shared by all tests of this program: three with the file
// list (one Cyrillic with a blank, one with Cyrillic, CJK and an emoji), one
// without, one where a directory has the file list's name.
class AtlasDirectories {
 public:
  AtlasDirectories();
  ~AtlasDirectories();

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Atlas() const { return root_ / L"atlas"; }
  std::filesystem::path Other() const { return root_ / L"other"; }
  std::filesystem::path Cyrillic() const { return root_ / L"Атлас дані"; }
  std::filesystem::path Unicode() const { return root_ / L"Атлас 地图 \U0001F5FA"; }
  std::filesystem::path NoList() const { return root_ / L"nolist"; }
  std::filesystem::path ListIsDirectory() const { return root_ / L"listdir"; }

 private:
  std::filesystem::path root_;
};

std::wstring WithBackslash(const std::filesystem::path& dir);
std::wstring StartPage(const std::filesystem::path& dir);
// What the stand-in control recorded, from its window's text.
std::map<std::wstring, std::wstring> Recorded(HWND standIn);
::testing::AssertionResult SameRect(const RECT& a, const RECT& b);
RECT WindowRectOf(HWND window);
// The window that has the keyboard focus in the thread of `window`.
HWND FocusInThreadOf(HWND window);

// A window of this (another) program that takes the activation from the
// launcher and gives it back, as Alt+Tab would.
class OtherProgramWindow {
 public:
  OtherProgramWindow();
  ~OtherProgramWindow() { DestroyWindow(window_); }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

  HWND Handle() const { return window_; }
  // Activates this window, then `back`.
  void ActivateAndReturnTo(HWND back) const;

 private:
  HWND window_;
};

class LauncherShell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dirs = new AtlasDirectories; }
  static void TearDownTestSuite() { delete dirs; }

  // A fresh atlas name per test keeps the registry of one test from the next.
  static std::wstring UniqueName();
  // The main window has appeared with the atlas; returns the stand-in
  // control's window after checking that it fills the client area.
  static HWND OpenedAtlas(const LauncherRun& run);
  static void ExpectNavigatedTo(HWND standIn, const std::wstring& url);
  // The warning that precedes the search dialog, then the dialog itself.
  static HWND SearchDialog(const LauncherRun& run, const std::wstring& warning = DirectoryNotFoundUkr);
  static HWND PathField(HWND dialog) { return FindDescendant(dialog, L"Edit"); }
  static HWND ButtonCaptioned(HWND dialog, const std::wstring& caption) {
    return FindDescendant(dialog, L"Button", &caption);
  }
  static void CloseAndExpectCleanEnd(const LauncherRun& run, HWND main);
  // The atlas has opened at `dir` (with no question, or after one); the
  // main window is then closed.
  static void ExpectOpenedAt(const LauncherRun& run, const std::filesystem::path& dir);
  // Typed into the search dialog's field and confirmed with Ok, `typed`
  // opens the atlas at `dir`.
  static void ConfirmAndExpectOpenedAt(const LauncherRun& run, HWND dialog, const std::wstring& typed,
                                       const std::filesystem::path& dir);

  static AtlasDirectories* dirs;
  ScopedWebBrowserServer browser_{BesideTestProgram(L"WebBrowserStandIn.dll").wstring()};
};

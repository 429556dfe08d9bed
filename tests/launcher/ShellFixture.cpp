#include "ShellFixture.h"

#include <atomic>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

const std::wstring DirectoryNotFoundUkr = L"Не можу знайти директорію даних Атласу";
const std::wstring DirectoryNotFoundEng = L"Cannot find the Atlas data directory";
const std::wstring BrowserRequiredUkr =
    L"Для запуску Атласа Вам необхідно мати встановленим Microsoft Internet Explorer 4.0 або вище.";

// The process id in the root's name keeps test programs that run side by side out of each other's
// files.
AtlasDirectories::AtlasDirectories()
    : root_(fs::temp_directory_path() / (L"nivra-shell-" + std::to_wstring(GetCurrentProcessId()))) {
  for (const fs::path& dir : {Atlas(), Other(), Cyrillic(), Unicode()}) {
    fs::create_directories(dir);
    std::ofstream(dir / L"NIVRAAtlas.filelist") << "Index.htm\n";
    std::ofstream(dir / L"Index.htm") << "<html><body>atlas</body></html>\n";
  }
  fs::create_directories(NoList());
  // The list's name exists here, but as a directory, so a mere test for existence would accept it.
  fs::create_directories(ListIsDirectory() / L"NIVRAAtlas.filelist");
}

AtlasDirectories::~AtlasDirectories() { fs::remove_all(root_); }

std::wstring WithBackslash(const fs::path& dir) { return dir.wstring() + L"\\"; }
std::wstring StartPage(const fs::path& dir) { return (dir / L"Index.htm").wstring(); }

std::map<std::wstring, std::wstring> Recorded(HWND standIn) {
  std::map<std::wstring, std::wstring> values;
  std::wistringstream lines(TextOf(standIn));
  for (std::wstring line; std::getline(lines, line);) {
    // The cut is at the first '=', so "Navigate=a=b" gives "Navigate" the value "a=b". A line
    // without one is skipped, and a repeated name keeps its last value.
    const auto equals = line.find(L'=');
    if (equals != std::wstring::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return ::testing::AssertionSuccess();
  auto text = [](const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
  };
  return ::testing::AssertionFailure() << text(a) << " is not " << text(b);
}

RECT WindowRectOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

HWND FocusInThreadOf(HWND window) {
  // GetFocus knows only the calling thread's focus, so the other thread is asked about by id. The
  // call fails unless cbSize is set.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

OtherProgramWindow::OtherProgramWindow()
    : window_(CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {}

void OtherProgramWindow::ActivateAndReturnTo(HWND back) const {
  SetForegroundWindow(window_);
  // This thread owns the window, so its activation messages are handled only while it pumps; the
  // pause also keeps the two switches apart.
  PumpMessages(200ms);
  SetForegroundWindow(back);
  PumpMessages(300ms);
}

AtlasDirectories* LauncherShell::dirs = nullptr;

std::wstring LauncherShell::UniqueName() {
  // The counter is raised before use: process 4711 gets "ShellTest4711_1", then "ShellTest4711_2".
  static std::atomic<int> counter;
  return L"ShellTest" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

HWND LauncherShell::OpenedAtlas(const LauncherRun& run) {
  HWND main = run.WaitForWindow(L"TfrmMainForm");
  if (!main) return nullptr;
  EXPECT_TRUE(IsZoomed(main));
  EXPECT_EQ(TextOf(main), L"Marenta");
  HWND standIn = FindDescendant(main, L"WebBrowserStandIn");
  EXPECT_NE(standIn, nullptr);
  if (!standIn) return nullptr;
  EXPECT_EQ(GetParent(standIn), main);
  EXPECT_TRUE(SameRect(WindowRectOf(standIn), ClientRectOnScreen(main)));
  EXPECT_EQ(run.WaitForWindow(L"TSplashForm", 0ms), nullptr) << "the splash outlived the start";
  return standIn;
}

void LauncherShell::ExpectNavigatedTo(HWND standIn, const std::wstring& url) {
  // Looking up a name that was not recorded yields an empty string, so a missing call shows as a
  // failed comparison.
  auto recorded = Recorded(standIn);
  EXPECT_EQ(recorded[L"Visible"], L"1");
  EXPECT_EQ(recorded[L"Navigate"], url);
  EXPECT_EQ(recorded[L"NavigateArgs"], L"1");
}

HWND LauncherShell::SearchDialog(const LauncherRun& run, const std::wstring& warning) {
  EXPECT_EQ(run.AnswerMessageBox(), warning);
  return run.WaitForWindow(L"TfrmSearchPath");
}

void LauncherShell::CloseAndExpectCleanEnd(const LauncherRun& run, HWND main) {
  PostMessageW(main, WM_CLOSE, 0, 0);
  // A program still running at the limit gives no value, which also differs from 0.
  EXPECT_EQ(run.WaitForExit(), 0u);
}

void LauncherShell::ExpectOpenedAt(const LauncherRun& run, const fs::path& dir) {
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  ExpectNavigatedTo(standIn, StartPage(dir));
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

void LauncherShell::ConfirmAndExpectOpenedAt(const LauncherRun& run, HWND dialog, const std::wstring& typed,
                                             const fs::path& dir) {
  ASSERT_NE(dialog, nullptr);
  TypeInto(PathField(dialog), typed);
  // The click is posted, so this returns before the dialog has acted on it; the next step waits
  // for the main window.
  PostMessageW(ButtonCaptioned(dialog, L"Ok"), BM_CLICK, 0, 0);
  ExpectOpenedAt(run, dir);
}

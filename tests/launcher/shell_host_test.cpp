// What the launcher offers the page it hosts, as the WebBrowser stand-in
// asks it of the launcher's site: the host's information, context menus,
// shortcuts, script errors and the focus leaving the page.
#include "ShellFixture.h"
#include "standins/WebBrowserStandInProbes.h"

#include <mshtmhst.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The stand-in handles the request before the sent message returns.
std::map<std::wstring, std::wstring> Probed(HWND standIn, UINT request, WPARAM wParam = 0, LPARAM lParam = 0) {
  SendMessageTimeoutW(standIn, request, wParam, lParam, SMTO_ABORTIFHUNG, 5000, nullptr);
  return Recorded(standIn);
}

TEST_F(LauncherShell, TheHostAsksForAFlatThemedPageAndKeepsScriptsRunningWithoutADialog) {
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  auto recorded = Probed(standIn, standin::ProbeHost);
  // DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME, and no DOCHOSTUIFLAG_DIALOG
  // that would keep text from being selected.
  EXPECT_EQ(recorded[L"HostFlags"], L"0x40004");
  EXPECT_EQ(recorded[L"ScriptError"], L"continue");
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

TEST_F(LauncherShell, OnlySelectedTextAndEditFieldsGetTheControlsContextMenu) {
  struct Menu {
    const char* label;
    DWORD id;
    const wchar_t* shown;  // "control": its Copy / Paste / Select All; "none"
  };
  const Menu menus[] = {
      {"the page", CONTEXT_MENU_DEFAULT, L"none"},
      {"a picture", CONTEXT_MENU_IMAGE, L"none"},
      {"an edit field", CONTEXT_MENU_CONTROL, L"control"},
      {"a table", CONTEXT_MENU_TABLE, L"none"},
      {"selected text", CONTEXT_MENU_TEXTSELECT, L"control"},
      {"a link", CONTEXT_MENU_ANCHOR, L"none"},
      {"anything else", CONTEXT_MENU_UNKNOWN, L"none"},
  };
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  for (const Menu& menu : menus) {
    SCOPED_TRACE(menu.label);
    EXPECT_EQ(Probed(standIn, standin::ProbeContextMenu, menu.id)[L"Menu" + std::to_wstring(menu.id)], menu.shown);
  }
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

TEST_F(LauncherShell, ShortcutsThatLeaveTheAtlasAreSwallowedAndThePageKeepsTheRest) {
  struct Shortcut {
    const char* label;
    WPARAM key;
    LPARAM modifiers;
    const wchar_t* goesTo;
  };
  using standin::Alt;
  using standin::Control;
  using standin::Shift;
  const Shortcut shortcuts[] = {
      {"Ctrl+N, new window", 'N', Control, L"swallowed"},
      {"Ctrl+Shift+N", 'N', Control | Shift, L"swallowed"},
      {"Ctrl+O, open location", 'O', Control, L"swallowed"},
      {"Ctrl+L, open location", 'L', Control, L"swallowed"},
      {"Alt+D, address bar", 'D', Alt, L"swallowed"},
      {"F4, address list", VK_F4, 0, L"swallowed"},
      {"Ctrl+T, new tab", 'T', Control, L"swallowed"},
      {"Ctrl+H, history", 'H', Control, L"swallowed"},
      {"Ctrl+I, favourites", 'I', Control, L"swallowed"},
      {"Ctrl+D, add a favourite", 'D', Control, L"swallowed"},
      {"Alt+Home, home page", VK_HOME, Alt, L"swallowed"},
      {"Alt+Left, back", VK_LEFT, Alt, L"page"},
      {"Alt+Right, forward", VK_RIGHT, Alt, L"page"},
      {"Backspace, back", VK_BACK, 0, L"page"},
      {"F5, refresh", VK_F5, 0, L"page"},
      {"Ctrl+R, refresh", 'R', Control, L"page"},
      {"Ctrl+F, find", 'F', Control, L"page"},
      {"Ctrl+P, print", 'P', Control, L"page"},
      {"Ctrl+C, copy", 'C', Control, L"page"},
      {"Ctrl+A, select all", 'A', Control, L"page"},
      {"N alone, typed into the page", 'N', 0, L"page"},
      {"Home alone", VK_HOME, 0, L"page"},
      {"Tab", VK_TAB, 0, L"page"},
      {"F6, next frame", VK_F6, 0, L"page"},
  };
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  for (const Shortcut& shortcut : shortcuts) {
    SCOPED_TRACE(shortcut.label);
    const std::wstring name = L"Key" + std::to_wstring(shortcut.key) + L"." + std::to_wstring(shortcut.modifiers);
    EXPECT_EQ(Probed(standIn, standin::ProbeAccelerator, shortcut.key, shortcut.modifiers)[name], shortcut.goesTo);
  }
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

// Nothing else in the main window takes the focus: Tab out of the page's
// last element comes back into the page.
TEST_F(LauncherShell, TabOutOfThePageComesBackIntoIt) {
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  const int focusedBefore = std::stoi(Recorded(standIn)[L"Focused"]);
  auto recorded = Probed(standIn, standin::ProbeTabOut);
  EXPECT_EQ(recorded[L"TabOut"], L"taken");
  EXPECT_GT(std::stoi(recorded[L"Focused"]), focusedBefore) << "the page was not entered again";
  EXPECT_EQ(FocusInThreadOf(standIn), standIn);
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

// Waits until the stand-in has recorded `name` as `value`.
bool RecordedEventually(HWND standIn, const std::wstring& name, const std::wstring& value) {
  for (int i = 0; i < 100 && Recorded(standIn)[name] != value; ++i) PumpMessages(20ms);
  return Recorded(standIn)[name] == value;
}

std::wstring FileText(const fs::path& path) {
  std::wifstream in(path);
  std::wstring text;
  std::getline(in, text);
  return text;
}

// window.open and links to a new window: the atlas's pages open in the
// launcher's own window, the web and mail in the user's programs, and
// nothing in a window of the browser control.
TEST_F(LauncherShell, PagesAskingForANewWindowOpenInTheLauncherOrTheUsersProgram) {
  const fs::path mailed = dirs->Root() / L"mailed.txt";
  ScopedMailProgram mailProgram(L"C:\\windows\\system32\\cmd.exe /c echo %1>\"" + mailed.wstring() + L"\"");
  struct Request {
    const char* label;
    std::wstring url;
    std::wstring navigated;  // "": the page stays
    std::wstring mailed;
  };
  // Made absolute against the start page, as a URL.
  std::wstring page2 = L"file:///" + (dirs->Atlas() / L"page2.htm").wstring();
  std::ranges::replace(page2, L'\\', L'/');
  const Request requests[] = {
      {"an atlas page by its path", (dirs->Atlas() / L"page2.htm").wstring(), page2, L""},
      {"an atlas page as a file: URL", page2, page2, L""},
      {"an atlas page relative to the start page", L"page2.htm", page2, L""},
      {"mail", L"mailto:atlas@example.org", L"", L"mailto:atlas@example.org"},
      {"an empty window", L"about:blank", L"", L""},
      {"a script", L"javascript:void(0)", L"", L""},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.label);
    fs::remove(mailed);
    LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
    HWND standIn = OpenedAtlas(run);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(Recorded(standIn)[L"Sinks"], L"1");
    const auto recorded = Probed(standIn, standin::FireNewWindow3, GlobalAddAtomW(request.url.c_str()));
    EXPECT_EQ(recorded.at(L"NewWindowCancelled"), L"1") << "the control opened a window of its own";
    const std::wstring navigated = request.navigated.empty() ? StartPage(dirs->Atlas()) : request.navigated;
    EXPECT_TRUE(RecordedEventually(standIn, L"Navigate", navigated)) << Recorded(standIn)[L"Navigate"];
    if (!request.mailed.empty()) {
      for (int i = 0; i < 250 && FileText(mailed).empty(); ++i) PumpMessages(20ms);
      EXPECT_EQ(FileText(mailed), request.mailed);
    }
    PumpMessages(100ms);
    EXPECT_EQ(Recorded(standIn)[L"Navigate"], navigated);
    EXPECT_EQ(Recorded(standIn)[L"NavigateArgs"], L"1");
    CloseAndExpectCleanEnd(run, GetParent(standIn));
  }
}

// The event of controls older than NewWindow3 names no URL: the page that
// asks for a new window is given this control.
TEST_F(LauncherShell, OlderControlsOpenTheNewWindowsPageInTheLaunchersControl) {
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(Probed(standIn, standin::FireNewWindow2)[L"NewWindow2"], L"this browser");
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

// A page's window.close() closes the launcher as the user would, without
// the control's prompt; the event sink is gone before the control closes.
TEST_F(LauncherShell, APageClosingItsWindowEndsTheLauncherAndLeavesTheControlNoSink) {
  const fs::path log = dirs->Root() / L"browser.log";
  fs::remove(log);
  ScopedEnvironmentVariable logged(L"NIVRA_BROWSER_LOG", log.wstring());
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(Recorded(standIn)[L"Sinks"], L"1");
  DWORD_PTR cancelled = 0;
  SendMessageTimeoutW(standIn, standin::FireWindowClosing, 0, 0, SMTO_ABORTIFHUNG, 5000, &cancelled);
  EXPECT_EQ(cancelled, 1u) << "the control would have asked the user";
  EXPECT_EQ(run.WaitForExit(), 0u);
  EXPECT_EQ(FileText(log), L"SinksAtClose=0");
}

// A control that has no automation, or refuses to be shown or to navigate,
// is reported as a missing one: one warning and a clean end, never a blank
// window; it is closed with no event sink left connected.
TEST_F(LauncherShell, AControlThatCannotBeShownOrNavigatedIsReportedNotLeftBlank) {
  const fs::path log = dirs->Root() / L"failing-browser.log";
  ScopedEnvironmentVariable logged(L"NIVRA_BROWSER_LOG", log.wstring());
  for (const wchar_t* failingStep : {L"Dispatch", L"Visible", L"Navigate"}) {
    SCOPED_TRACE(std::string(failingStep, failingStep + wcslen(failingStep)));
    fs::remove(log);
    ScopedEnvironmentVariable failing(L"NIVRA_BROWSER_FAIL", failingStep);
    const ProgramRun run =
        RunAnsweringMessageBoxes(BesideTestProgram(L"NIVRAAtlas.exe"), L"/AtlasDir=" + dirs->Atlas().wstring());
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(run.mainWindowShown);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, L"Marenta");
    EXPECT_EQ(run.boxes[0].text, BrowserRequiredUkr);
    EXPECT_EQ(FileText(log), L"SinksAtClose=0");
  }
}

}  // namespace

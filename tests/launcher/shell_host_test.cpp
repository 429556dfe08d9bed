// What the launcher offers the page it hosts, as the WebBrowser stand-in
// asks it of the launcher's site: the host's information, context menus,
// shortcuts, script errors and the focus leaving the page.
#include "ShellFixture.h"
#include "standins/WebBrowserStandInProbes.h"

#include <mshtmhst.h>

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

}  // namespace

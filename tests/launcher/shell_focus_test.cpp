// The focus and the activation around the launcher's windows: what had the
// focus gets it back when a window is activated again, and the atlas comes
// up in the foreground.
#include "ShellFixture.h"

namespace {

struct WayAway {
  const char* label;
  void (*leaveAndReturn)(const LauncherRun& run, HWND dialog);
};

// Alt+Tab to another program and back, and the open-file dialog opened
// and cancelled: typing then goes into the field again.
TEST_F(LauncherShell, TheSearchDialogGivesTheFocusBackToItsFieldWhenItIsActivatedAgain) {
  const WayAway ways[] = {
      {"another program", [](const LauncherRun&, HWND dialog) { OtherProgramWindow().ActivateAndReturnTo(dialog); }},
      {"the open-file dialog, opened with Alt+Down",
       [](const LauncherRun& run, HWND dialog) {
         PostMessageW(PathField(dialog), WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
         HWND openDialog = run.WaitForWindow(L"#32770");
         ASSERT_NE(openDialog, nullptr);
         PostMessageW(openDialog, WM_COMMAND, IDCANCEL, 0);
         for (int i = 0; i < 100 && IsWindow(openDialog); ++i) PumpMessages(20ms);
         PumpMessages(300ms);
       }},
  };
  for (const WayAway& way : ways) {
    SCOPED_TRACE(way.label);
    ScopedAtlasKey key(UniqueName());
    LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + dirs->NoList().wstring());
    HWND dialog = SearchDialog(run);
    ASSERT_NE(dialog, nullptr);
    HWND field = PathField(dialog);
    EXPECT_EQ(FocusInThreadOf(dialog), field);
    way.leaveAndReturn(run, dialog);
    EXPECT_EQ(FocusInThreadOf(dialog), field);
    // What the keyboard types reaches the window with the focus.
    PostMessageW(FocusInThreadOf(dialog), WM_CHAR, L'x', 1);
    PumpMessages(200ms);
    EXPECT_EQ(TextOf(field), L"x");
    PostMessageW(ButtonCaptioned(dialog, L"Відмінити"), BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0u);
  }
}

// The page keeps its focused element across another program's activation,
// and its active object hears of both changes.
TEST_F(LauncherShell, ThePageGetsItsFocusBackAndHearsOfTheFramesActivation) {
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  HWND main = GetParent(standIn);
  const std::wstring before = Recorded(standIn)[L"FrameActivations"];
  OtherProgramWindow().ActivateAndReturnTo(main);
  EXPECT_EQ(FocusInThreadOf(main), standIn);
  const std::wstring after = Recorded(standIn)[L"FrameActivations"];
  const std::wstring all = TextOf(standIn);
  ASSERT_GT(after.size(), before.size()) << std::string(all.begin(), all.end());
  EXPECT_TRUE(after.ends_with(L"0,1")) << std::string(after.begin(), after.end());
  CloseAndExpectCleanEnd(run, main);
}

// When the dialog closes with Ok, the main window comes up in front, not
// the program that was active before the launcher.
TEST_F(LauncherShell, AfterOkTheMainWindowIsTheForegroundWindow) {
  ScopedAtlasKey key(UniqueName());
  const OtherProgramWindow other;
  LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + dirs->NoList().wstring());
  HWND dialog = SearchDialog(run);
  ASSERT_NE(dialog, nullptr);
  TypeInto(PathField(dialog), dirs->Atlas().wstring());
  PostMessageW(ButtonCaptioned(dialog, L"Ok"), BM_CLICK, 0, 0);
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(GetForegroundWindow(), GetParent(standIn));
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

}  // namespace

// Drives NIVRAAtlas.exe through its start: the data directory from the
// command line, the registry or the search dialog, the WebBrowser control
// (a stand-in that records what it was asked, and once the real one), the
// splash, and the minimise/restore broadcast seen by another program.
#include "ShellFixture.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Expects a rectangle to sit in the middle of the primary screen. Left plus right is twice the
// centre, so it is compared with the full screen width without halving. A width of 454 on a 1024
// pixel screen gives 285 + 739 = 1024. The tolerance of 1 covers an odd remainder: on 1023 pixels,
// 284 + 738 = 1022 still passes.
void ExpectCentredOnScreen(const RECT& rect) {
  EXPECT_LE(std::abs(rect.left + rect.right - GetSystemMetrics(SM_CXSCREEN)), 1);
  EXPECT_LE(std::abs(rect.top + rect.bottom - GetSystemMetrics(SM_CYSCREEN)), 1);
}

// The splash shows its picture unscaled from (4, 4) of its client area:
// the top rows, above the labels, must match the program's own bitmap.
void ExpectSplashPictureOnScreen(HWND splash) {
  RECT client = ClientRectOnScreen(splash);
  ExpectCentredOnScreen(client);
  EXPECT_EQ(client.right - client.left, 454);
  EXPECT_EQ(client.bottom - client.top, 277);
  // Mapped as a data file, the program only lends its resources here and none of its code runs.
  HMODULE program = LoadLibraryExW(BesideTestProgram(L"NIVRAAtlas.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // An ASSERT in a helper leaves only the helper. The calling test records the failure and
  // continues with its next line.
  ASSERT_NE(program, nullptr);
  HBITMAP picture = static_cast<HBITMAP>(LoadImageW(program, MAKEINTRESOURCEW(100), IMAGE_BITMAP, 0, 0, 0));
  ASSERT_NE(picture, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(memory, picture);
  // Samples a grid instead of every pixel: 14 rows (0 to 39 in steps of 3) by 64 columns (0 to 441
  // in steps of 7), 896 points. The mismatches are summed and checked once at the end, so a wrong
  // picture gives one failure with a count.
  int differing = 0;
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 446; x += 7)
      differing += GetPixel(screen, client.left + 4 + x, client.top + 4 + y) != GetPixel(memory, x, y);
  // The bitmap has to leave the device context before it is deleted, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(picture);
  FreeLibrary(program);
  EXPECT_EQ(differing, 0);
}

// One way of writing the directory on the command line, and the directory that must open for it.
// The argument is passed on verbatim, so a path containing a blank brings its own quotes.
struct GivenDirectory {
  const char* label;
  std::wstring argument;  // after "/AtlasDir="
  fs::path opened;
};

TEST_F(LauncherShell, DirectoryWithFileListOnCommandLineOpensWithoutAskingOrStoring) {
  const GivenDirectory cases[] = {
      {"without trailing backslash", dirs->Atlas().wstring(), dirs->Atlas()},
      {"with trailing backslash", WithBackslash(dirs->Atlas()), dirs->Atlas()},
      {"relative to the current directory", L"atlas", dirs->Atlas()},
      {"Cyrillic with a blank", L"\"" + dirs->Cyrillic().wstring() + L"\"", dirs->Cyrillic()},
      {"Cyrillic, CJK and an emoji", L"\"" + dirs->Unicode().wstring() + L"\"", dirs->Unicode()},
      {"quoted with a blank and a trailing backslash, then another option",
       L"\"" + WithBackslash(dirs->Cyrillic()) + L"\" /MapX=0", dirs->Cyrillic()},
  };
  for (const auto& given : cases) {
    SCOPED_TRACE(given.label);
    ScopedAtlasKey key(UniqueName());
    // The registry names a different directory that would open as well. Reaching the given one
    // therefore proves that the command line wins, and finding this value unchanged afterwards
    // proves that nothing was stored.
    key.WriteDataDir(WithBackslash(dirs->Other()));
    // The second argument is the directory the launcher starts in. The relative case "atlas"
    // depends on it, because it is resolved against this root.
    LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + given.argument, dirs->Root());
    HWND standIn = OpenedAtlas(run);
    ASSERT_NE(standIn, nullptr);
    ExpectNavigatedTo(standIn, StartPage(given.opened));
    EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->Other())) << "the registry was written";
    CloseAndExpectCleanEnd(run, GetParent(standIn));
  }
}

// Covers both string types of the registry value. The type alone makes no difference: the text is
// used literally, and afterwards the value must still be exactly what was written.
TEST_F(LauncherShell, StoredDataDirIsTakenAsStoredWhenItIsAString) {
  struct Stored {
    const char* label;
    DWORD type;
    std::wstring value;
    bool opens;
  };
  const Stored cases[] = {
      {"REG_SZ", REG_SZ, WithBackslash(dirs->Atlas()), true},
      {"REG_EXPAND_SZ, not expanded", REG_EXPAND_SZ, WithBackslash(dirs->Atlas()), true},
      {"REG_EXPAND_SZ with a variable stays unexpanded", REG_EXPAND_SZ, L"%NIVRA_TEST_ATLAS%\\", false},
  };
  // Set before the launches so that the launcher inherits it. The variable names a valid atlas, so
  // if the launcher expanded the stored text, the atlas would open and the third case would fail
  // for want of a dialog.
  ScopedEnvironmentVariable variable(L"NIVRA_TEST_ATLAS", dirs->Atlas().wstring());
  for (const auto& stored : cases) {
    SCOPED_TRACE(stored.label);
    ScopedAtlasKey key(UniqueName());
    key.WriteDataDir(stored.value, stored.type);
    LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
    if (stored.opens) {
      HWND standIn = OpenedAtlas(run);
      ASSERT_NE(standIn, nullptr);
      ExpectNavigatedTo(standIn, StartPage(dirs->Atlas()));
      CloseAndExpectCleanEnd(run, GetParent(standIn));
    } else {
      HWND dialog = SearchDialog(run);
      ASSERT_NE(dialog, nullptr);
      // The unexpanded text has no drive or leading backslash, so it counts as a relative path.
      // The field shows it appended to the starting directory, without the trailing backslash.
      EXPECT_EQ(TextOf(PathField(dialog)), (dirs->Root() / L"%NIVRA_TEST_ATLAS%").wstring());
    }
    EXPECT_EQ(key.ReadDataDir(), stored.value);
  }
}

TEST_F(LauncherShell, SplashIsPaintedBeforeAnyMessageLoopRuns) {
  // The control takes long to create; meanwhile the launcher is inside its
  // main window's creation and has run no message loop yet.
  ScopedEnvironmentVariable slowControl(L"NIVRA_BROWSER_CREATION_DELAY_MS", L"2000");
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND splash = run.WaitForWindowWhileBusy(L"TSplashForm");
  ASSERT_NE(splash, nullptr);
  // Gives the splash time to reach the screen, yet ends well within the 2000 ms that the control's
  // creation is delayed.
  PumpMessages(500ms);
  ExpectSplashPictureOnScreen(splash);
  // A timeout of zero looks once without waiting. If the main window were already there, the
  // picture might have been painted by a running message loop and the comparison above would prove
  // nothing.
  EXPECT_EQ(run.WaitForWindowWhileBusy(L"TfrmMainForm", 0ms), nullptr) << "the check came too late";
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

TEST_F(LauncherShell, CommandLineDirectoryWithoutFileListIsAskedForAndTheAnswerStored) {
  ScopedAtlasKey key(UniqueName());
  key.WriteDataDir(WithBackslash(dirs->Atlas()));  // valid, yet not consulted
  LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + dirs->NoList().wstring());
  HWND dialog = SearchDialog(run);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), L"Пошук директорії");
  EXPECT_TRUE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ExpectCentredOnScreen(WindowRectOf(dialog));
  const RECT dialogClient = ClientRectOnScreen(dialog);
  EXPECT_EQ(dialogClient.right - dialogClient.left, 496);
  EXPECT_EQ(dialogClient.bottom - dialogClient.top, 90);
  EXPECT_NE(ButtonCaptioned(dialog, L"Ok"), nullptr);
  EXPECT_NE(ButtonCaptioned(dialog, L"Відмінити"), nullptr);
  EXPECT_EQ(TextOf(PathField(dialog)), dirs->NoList().wstring());

  // The splash stays on top behind the dialog, painted.
  HWND splash = run.WaitForWindow(L"TSplashForm", 0ms);
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(splash, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ExpectSplashPictureOnScreen(splash);

  // Typed without a trailing backslash, while the value expected in the registry below ends in
  // exactly one.
  TypeInto(PathField(dialog), dirs->Other().wstring());
  PostMessageW(ButtonCaptioned(dialog, L"Ok"), BM_CLICK, 0, 0);
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  ExpectNavigatedTo(standIn, StartPage(dirs->Other()));
  EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->Other())) << "one trailing backslash";
  // Reads the value a second time through a query that also prints its type. REG_EXPAND_SZ does
  // not contain the text REG_SZ, so the search cannot mistake one for the other.
  const std::wstring query = RegQueryOutput(key.Path(), L"DataDir");
  EXPECT_NE(query.find(L"REG_SZ"), std::wstring::npos) << std::string(query.begin(), query.end());
  EXPECT_NE(query.find(WithBackslash(dirs->Other())), std::wstring::npos);
  // Windows keeps separate 32-bit and 64-bit views of the machine's software keys. The value has
  // to be in the view a 32-bit launcher reads at its next start.
  EXPECT_FALSE(key.InTheNativeView()) << "stored where a 32-bit program does not look";
  EXPECT_EQ(key.ReadUserDataDir(), std::nullopt) << "stored for the user although the machine key could be written";
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

TEST_F(LauncherShell, WithoutAnyDirectoryTheDialogOpensOnTheCurrentOneAndReasksAfterAWrongAnswer) {
  ScopedAtlasKey key(UniqueName());
  LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
  HWND dialog = SearchDialog(run);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(PathField(dialog)), dirs->Root().wstring());
  // Remembered before the first answer, to be compared with the dialog's position when it returns
  // after the rejected directory.
  RECT firstPlace = WindowRectOf(dialog);

  // A directory without the file list: the warning again, the field shows
  // the entry without its backslash, the dialog comes back where it was.
  TypeInto(PathField(dialog), WithBackslash(dirs->NoList()));
  PostMessageW(PathField(dialog), WM_KEYDOWN, VK_RETURN, 0);  // Enter presses Ok
  // The dialog is looked up anew after the wrong answer, so the test does not rely on the earlier
  // handle still being valid.
  dialog = SearchDialog(run);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(PathField(dialog)), dirs->NoList().wstring());
  EXPECT_TRUE(SameRect(WindowRectOf(dialog), firstPlace));
  // A rejected answer must leave no trace: the value appears only after the valid directory below
  // has been confirmed.
  EXPECT_EQ(key.ReadDataDir(), std::nullopt);

  // Entered with a trailing backslash it is stored unchanged.
  TypeInto(PathField(dialog), WithBackslash(dirs->Cyrillic()));
  PostMessageW(ButtonCaptioned(dialog, L"Ok"), BM_CLICK, 0, 0);
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  ExpectNavigatedTo(standIn, StartPage(dirs->Cyrillic()));
  EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->Cyrillic()));
  CloseAndExpectCleanEnd(run, GetParent(standIn));
}

TEST_F(LauncherShell, AtlasOpensEvenWhenTheRegistryRefusesTheDirectory) {
  // The registry takes no key name over 255 characters: DataDir cannot be
  // written for this name, as for a user without rights to the key.
  ScopedAtlasKey key(std::wstring(300, L'n'));
  LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
  ConfirmAndExpectOpenedAt(run, SearchDialog(run), dirs->Atlas().wstring(), dirs->Atlas());
  // Neither the machine value nor the per-user one exists afterwards, so the atlas was opened from
  // the confirmed answer alone and not by reading it back.
  EXPECT_EQ(key.ReadDataDir(), std::nullopt);
  EXPECT_EQ(key.ReadUserDataDir(), std::nullopt);
}

// A file that a test puts somewhere for its runs, removed afterwards.
class ScopedFile {
 public:
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // when the constructor returns. An existing file of that name is overwritten.
  explicit ScopedFile(fs::path path) : path_(std::move(path)) { std::ofstream(path_) << "Index.htm\n"; }
  ~ScopedFile() { fs::remove(path_); }
  // Not copyable, because each copy would remove the same file in its destructor.
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

 private:
  fs::path path_;
};

TEST_F(LauncherShell, ConfirmedDirectoryIsOpenedAndStoredAsTheFullPathThatWasChecked) {
  const fs::path driveRoot = dirs->Root().root_path();
  // Makes the drive root count as an atlas directory for the empty answer. Declared outside the
  // loop, it exists during all three runs.
  const ScopedFile listAtTheRoot(driveRoot / L"NIVRAAtlas.filelist");
  struct Answer {
    const char* label;
    std::wstring typed;
    fs::path dir;
    std::wstring stored;
  };
  const Answer answers[] = {
      {"an empty field: the root of the current drive", L"", driveRoot, driveRoot.wstring()},
      {"relative to the current directory", L"atlas", dirs->Atlas(), WithBackslash(dirs->Atlas())},
      {"relative with a step up", L"nolist\\..\\other\\", dirs->Other(), WithBackslash(dirs->Other())},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.label);
    ScopedAtlasKey key(UniqueName());
    LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
    ConfirmAndExpectOpenedAt(run, SearchDialog(run), answer.typed, answer.dir);
    EXPECT_EQ(key.ReadDataDir(), answer.stored);
  }
}

// A standard user may not write under HKEY_LOCAL_MACHINE: the directory is
// then remembered for the user, and found there at the next start.
TEST_F(LauncherShell, RefusedMachineKeyRemembersTheDirectoryForTheUser) {
  ScopedAtlasKey key(UniqueName());
  // Refuses both ways of storing the directory, setting a value and creating a subkey. The denial
  // stays in force for the second start too, which therefore has to manage with the user's value.
  key.Deny(KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
  {
    // The inner block destroys the first run before the registry is read and the second launcher
    // is started.
    LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
    ConfirmAndExpectOpenedAt(run, SearchDialog(run), dirs->Atlas().wstring(), dirs->Atlas());
  }
  EXPECT_EQ(key.ReadDataDir(), std::nullopt);
  EXPECT_EQ(key.ReadUserDataDir(), WithBackslash(dirs->Atlas()));

  // No dialog is answered this time: the directory has to be found from the user's value alone.
  LauncherRun next(L"/Name=" + key.Name(), dirs->Root());
  ExpectOpenedAt(next, dirs->Atlas());
}

// Walks through the order of the two stored values: the machine's directory if it holds the file
// list, then the user's, then the dialog. The dialog starts on the machine's directory if one is
// stored and otherwise on the current directory, never on the user's unusable one.
TEST_F(LauncherShell, UserValueServesOnlyWhereTheMachineValueNamesNoAtlas) {
  struct Stored {
    const char* label;
    // An empty optional means that the value is not written at all, which differs from a value
    // naming an unusable directory.
    std::optional<fs::path> machine, user;
    std::optional<fs::path> opens;  // else the dialog comes up on `field`
    std::wstring field;
  };
  const Stored cases[] = {
      {"no machine value", {}, dirs->Atlas(), dirs->Atlas(), {}},
      {"the machine's directory lacks the file list", dirs->NoList(), dirs->Atlas(), dirs->Atlas(), {}},
      {"the machine's directory holds it", dirs->Other(), dirs->Atlas(), dirs->Other(), {}},
      {"neither holds it: asked on the machine's",
       dirs->NoList(),
       dirs->ListIsDirectory(),
       {},
       dirs->NoList().wstring()},
      {"only a user value without the list: asked on the current directory",
       {},
       dirs->NoList(),
       {},
       dirs->Root().wstring()},
  };
  for (const Stored& stored : cases) {
    SCOPED_TRACE(stored.label);
    ScopedAtlasKey key(UniqueName());
    if (stored.machine) key.WriteDataDir(WithBackslash(*stored.machine));
    if (stored.user) key.WriteUserDataDir(WithBackslash(*stored.user));
    LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
    if (stored.opens) {
      ExpectOpenedAt(run, *stored.opens);
    } else {
      HWND dialog = SearchDialog(run);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(TextOf(PathField(dialog)), stored.field);
      // Cancelling ends the launcher without an answer, so the checks below see only what the
      // start itself did to the registry.
      PostMessageW(ButtonCaptioned(dialog, L"Відмінити"), BM_CLICK, 0, 0);
      EXPECT_EQ(run.WaitForExit(), 0u);
    }
    // Absence is compared as well: in the first case the atlas opens from the user's value, and
    // the machine value must still be missing afterwards, not filled in from it.
    EXPECT_EQ(key.ReadDataDir(), stored.machine ? std::optional(WithBackslash(*stored.machine)) : std::nullopt);
    EXPECT_EQ(key.ReadUserDataDir(), stored.user ? std::optional(WithBackslash(*stored.user)) : std::nullopt);
  }
}

TEST_F(LauncherShell, SearchFieldIsSelectedSoThatTypingReplacesIt) {
  ScopedAtlasKey key(UniqueName());
  LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + dirs->NoList().wstring());
  HWND dialog = SearchDialog(run);
  ASSERT_NE(dialog, nullptr);
  HWND field = PathField(dialog);
  // EM_GETSEL returns the start of the selection in the low word and its end in the high word.
  // Zero and the text's length mean that the whole path is selected.
  const LRESULT selection = SendMessageW(field, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(HIWORD(selection), dirs->NoList().wstring().size());
  // The character goes to the field without a click or a caret movement, either of which would
  // drop the selection. If the selection were missing, the old path would remain beside the x.
  PostMessageW(field, WM_CHAR, L'x', 1);
  PumpMessages(200ms);
  EXPECT_EQ(TextOf(field), L"x");
}

// Posts Enter to different controls of the dialog and tells the button that reacted by its effect:
// the atlas opens, the launcher ends, or the open-file dialog appears.
TEST_F(LauncherShell, EnterPressesTheFocusedPushButtonAndElsewhereOk) {
  enum class Then { Opens, Ends, BrowsesForTheList };
  struct Case {
    const char* label;
    // Captureless lambdas convert to this plain function pointer. The control is looked up only
    // once the case's own dialog exists.
    HWND (*target)(HWND dialog);
    Then then;
  };
  const Case cases[] = {
      {"in the field", [](HWND dialog) { return PathField(dialog); }, Then::Opens},
      {"on Ok", [](HWND dialog) { return ButtonCaptioned(dialog, L"Ok"); }, Then::Opens},
      {"on Cancel", [](HWND dialog) { return ButtonCaptioned(dialog, L"Відмінити"); }, Then::Ends},
      {"on the ellipsis button", [](HWND dialog) { return FindDescendant(GetParent(PathField(dialog)), L"Button"); },
       Then::BrowsesForTheList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedAtlasKey key(UniqueName());
    LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + dirs->NoList().wstring());
    HWND dialog = SearchDialog(run);
    ASSERT_NE(dialog, nullptr);
    // A valid directory is entered in every case. Enter on Cancel must still end the launcher
    // without storing it, so a wrongly pressed Ok would show.
    TypeInto(PathField(dialog), dirs->Atlas().wstring());
    PostMessageW(c.target(dialog), WM_KEYDOWN, VK_RETURN, 0);
    if (c.then == Then::Opens) {
      ExpectOpenedAt(run, dirs->Atlas());
    } else if (c.then == Then::Ends) {
      EXPECT_EQ(run.WaitForExit(), 0u);
      EXPECT_EQ(key.ReadDataDir(), std::nullopt);
    } else {
      // #32770 is the window class Windows gives its standard dialogs, the open-file dialog among
      // them.
      HWND openDialog = run.WaitForWindow(L"#32770");
      ASSERT_NE(openDialog, nullptr);
      PostMessageW(openDialog, WM_COMMAND, IDCANCEL, 0);
    }
  }
}

TEST_F(LauncherShell, GivingUpEndsWithExitCodeZeroAndLeavesTheRegistry) {
  struct WayToGiveUp {
    const char* label;
    void (*act)(HWND dialog);
  };
  const WayToGiveUp ways[] = {
      {"Cancel button", [](HWND dialog) { PostMessageW(ButtonCaptioned(dialog, L"Відмінити"), BM_CLICK, 0, 0); }},
      {"Esc", [](HWND dialog) { PostMessageW(PathField(dialog), WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.label);
    ScopedAtlasKey key(UniqueName());
    // The stored directory lacks the file list, so the dialog comes up, and it also provides a
    // known value that must survive.
    key.WriteDataDir(WithBackslash(dirs->NoList()));
    LauncherRun run(L"/Name=" + key.Name());
    HWND dialog = SearchDialog(run);
    ASSERT_NE(dialog, nullptr);
    // Giving up has to discard this entry even though it is valid; if it were accepted, the atlas
    // would open or the stored value would change.
    TypeInto(PathField(dialog), dirs->Atlas().wstring());
    way.act(dialog);
    EXPECT_EQ(run.WaitForExit(), 0u);
    EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->NoList()));
  }
}

TEST_F(LauncherShell, BrowseButtonAndAltDownChooseTheDirectoryOfAFileList) {
  ScopedAtlasKey key(UniqueName());
  LauncherRun run(L"/Name=" + key.Name() + L" /AtlasDir=" + dirs->NoList().wstring());
  HWND dialog = SearchDialog(run);
  ASSERT_NE(dialog, nullptr);
  HWND field = PathField(dialog);

  // Alt+Down: the open-file dialog, preset to the file list's name.
  PostMessageW(field, WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
  HWND openDialog = run.WaitForWindow(L"#32770");
  ASSERT_NE(openDialog, nullptr);
  constexpr int FileNameControl = 0x47C;
  EXPECT_EQ(TextOf(GetDlgItem(openDialog, FileNameControl)), L"NIVRAAtlas.filelist");
  // WM_SETTEXT carries a pointer, so it is sent, not posted: Windows then copies the text into the
  // other process. The full path makes the folder the dialog happens to show irrelevant.
  SendMessageW(GetDlgItem(openDialog, FileNameControl), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>((dirs->Other() / L"NIVRAAtlas.filelist").c_str()));
  PostMessageW(openDialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(run.WaitForWindow(L"TfrmSearchPath") != nullptr);
  // The field is filled only some time after the open-file dialog was confirmed, so it is polled
  // for up to 100 times 20 ms, about two seconds.
  for (int i = 0; i < 100 && TextOf(field) != dirs->Other().wstring(); ++i) PumpMessages(20ms);
  EXPECT_EQ(TextOf(field), dirs->Other().wstring());

  // The ellipsis button inside the field; cancelling leaves the field alone.
  PostMessageW(FindDescendant(GetParent(field), L"Button"), BM_CLICK, 0, 0);
  openDialog = run.WaitForWindow(L"#32770");
  ASSERT_NE(openDialog, nullptr);
  PostMessageW(openDialog, WM_COMMAND, IDCANCEL, 0);
  // An unchanged field offers nothing to wait for. The fixed pause gives an unwanted change time
  // to appear before the check.
  PumpMessages(300ms);
  EXPECT_EQ(TextOf(field), dirs->Other().wstring());
}

TEST_F(LauncherShell, EnglishTextsWithLangEng) {
  ScopedAtlasKey key(UniqueName());
  LauncherRun run(L"/Name=" + key.Name() + L" /Lang=eng", dirs->Root());
  // The second argument is the English warning expected ahead of the dialog, so the language is
  // checked there as well as in the captions.
  HWND dialog = SearchDialog(run, DirectoryNotFoundEng);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), L"Directory search");
  EXPECT_NE(ButtonCaptioned(dialog, L"Ok"), nullptr);
  EXPECT_NE(ButtonCaptioned(dialog, L"Cancel"), nullptr);
}

TEST_F(LauncherShell, WithoutTheWebBrowserControlOneWarningAndACleanEnd) {
  // Registers a file that does not exist as the control's server, so creating the control fails.
  // It must be in place before the launcher starts.
  ScopedWebBrowserServer missing((dirs->Root() / L"no-such-browser.dll").wstring());
  ScopedAtlasKey key(UniqueName());
  LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
  EXPECT_EQ(run.AnswerMessageBox(), BrowserRequiredUkr);
  // Any further window waiting for an answer would keep the process alive, so a timely exit shows
  // that the one warning was the last.
  EXPECT_EQ(run.WaitForExit(), 0u) << "a second box or the search dialog appeared";
  EXPECT_EQ(key.ReadDataDir(), std::nullopt);
}

// A top-level window of this (other) program that counts the launcher's
// announcements by their registered names.
class FloatingWindowCounter {
 public:
  // Creates an unowned top-level window, because a broadcast does not reach child or message-only
  // windows. It is never shown, which does not keep broadcasts away.
  FloatingWindowCounter() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FloatingWindowCounter::Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FloatingWindowCounter";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, this);
    // Messages sent while the window is being created arrive before this pointer is set. The
    // procedure then finds null and leaves them to the default handling.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~FloatingWindowCounter() { DestroyWindow(window_); }

  int minimize = 0;
  int restore = 0;
  int nonZeroParameters = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows returns the same number for the same name to every program in the session, so the
    // name alone links this counter to the launcher.
    static const UINT Minimize = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageMinimize");
    static const UINT Restore = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageRestore");
    auto* self = reinterpret_cast<FloatingWindowCounter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && (message == Minimize || message == Restore)) {
      (message == Minimize ? self->minimize : self->restore)++;
      // Counted apart from the announcement itself, so unexpected parameters are reported without
      // upsetting the minimise and restore totals.
      if (wParam != 0 || lParam != 0) self->nonZeroParameters++;
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_;
};

TEST_F(LauncherShell, MinimisingAndRestoringAreAnnouncedOnceEachToOtherPrograms) {
  // Created before the launcher, so that an announcement made during its start would be counted
  // too.
  FloatingWindowCounter counter;
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  HWND main = GetParent(standIn);

  // The expected counts are running totals, and each step starts from the state the previous one
  // left, so the order matters. The window first appears maximised, so the second restore returns
  // it to maximised and the next one leads to the normal size. That change, the resize and the
  // final maximise must all leave the totals at 2 and 2.
  struct Step {
    const char* label;
    void (*act)(HWND main);
    int minimize;
    int restore;
  };
  const Step steps[] = {
      {"first appearance", [](HWND) {}, 0, 0},
      {"ShowWindow minimise from another program", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }, 1, 0},
      {"system menu restore", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, 1, 1},
      {"system menu minimise", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0); }, 2, 1},
      {"ShowWindow restore", [](HWND w) { ShowWindow(w, SW_RESTORE); }, 2, 2},
      {"restore from maximised", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, 2, 2},
      {"resize", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER); }, 2, 2},
      {"maximise", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, 2, 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    step.act(main);
    // The counter's window belongs to this thread and receives announcements only while messages
    // are pumped. The pause also leaves time for a duplicate to arrive.
    PumpMessages(300ms);
    EXPECT_EQ(counter.minimize, step.minimize);
    EXPECT_EQ(counter.restore, step.restore);
  }
  EXPECT_EQ(counter.nonZeroParameters, 0);
  EXPECT_TRUE(IsZoomed(main));
  CloseAndExpectCleanEnd(run, main);
}

// Arrows, PgUp/PgDn, Tab between links and Ctrl+C work in the page without
// a click first: the control has the focus and sees each key first.
TEST_F(LauncherShell, TheControlHasTheFocusAndIsOfferedEveryKeystrokeFirst) {
  LauncherRun run(L"/AtlasDir=" + dirs->Atlas().wstring());
  HWND standIn = OpenedAtlas(run);
  ASSERT_NE(standIn, nullptr);
  HWND main = GetParent(standIn);
  // Keyboard focus is kept per thread's input queue, so it is asked of the thread that owns the
  // main window.
  EXPECT_EQ(FocusInThreadOf(main), standIn);

  // The braces around 'C' turn it into an int, as the list needs a single element type. The codes
  // are 40, 34, 9, 67 and 116, recorded as a comma-separated text of 14 characters, which is the
  // length the next line waits for.
  for (int key : {VK_DOWN, VK_NEXT, VK_TAB, int{'C'}, VK_F5}) PostMessageW(standIn, WM_KEYDOWN, key, 0);
  for (int i = 0; i < 100 && Recorded(standIn)[L"Offered"].size() < 14; ++i) PumpMessages(20ms);
  // The offer comes before the dispatch, so this leaves time for the last key, F5, to be recorded
  // as dispatched if it wrongly were.
  PumpMessages(100ms);
  EXPECT_EQ(Recorded(standIn)[L"Offered"], L"40,34,9,67,116");
  EXPECT_EQ(Recorded(standIn)[L"Dispatched"], L"40,34,9,67") << "a key the page took was dispatched as well";

  // Another window takes the activation; back in the launcher the focus
  // returns to the control.
  const int focusedBefore = std::stoi(Recorded(standIn)[L"Focused"]);
  OtherProgramWindow().ActivateAndReturnTo(main);
  EXPECT_EQ(FocusInThreadOf(main), standIn);
  EXPECT_GT(std::stoi(Recorded(standIn)[L"Focused"]), focusedBefore);
  CloseAndExpectCleanEnd(run, main);
}

// Wine's own WebBrowser control, hosted in place.
TEST(LauncherRealBrowser, ControlWindowIsAChildOfTheMainWindowFillingItsClientArea) {
  // Declared before the run and so destroyed after it: the directories outlast the launcher that
  // uses them.
  AtlasDirectories dirs;
  LauncherRun run(L"/AtlasDir=" + dirs.Atlas().wstring());
  HWND main = run.WaitForWindow(L"TfrmMainForm");
  ASSERT_NE(main, nullptr);
  HWND embedding = FindDescendant(main, L"Shell Embedding");
  ASSERT_NE(embedding, nullptr);
  EXPECT_EQ(GetParent(embedding), main);
  // Checked while the main window is still maximised, then again after the restore, so the control
  // must follow a real change of size.
  EXPECT_TRUE(SameRect(WindowRectOf(embedding), ClientRectOnScreen(main)));
  // It follows the main window's size, here back to the normal 666 x 397.
  SendMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
  PumpMessages(200ms);
  const RECT normal = WindowRectOf(main);
  EXPECT_EQ(normal.right - normal.left, 666);
  EXPECT_EQ(normal.bottom - normal.top, 397);
  ExpectCentredOnScreen(normal);
  EXPECT_TRUE(SameRect(WindowRectOf(embedding), ClientRectOnScreen(main)));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0u);
}

}  // namespace

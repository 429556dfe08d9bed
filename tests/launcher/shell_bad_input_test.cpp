// What NIVRAAtlas.exe makes of a stored "DataDir" it cannot use, of a
// registry that refuses it, and of data directories that are odd or go away:
// it never crashes, and what it cannot use counts as no directory at all.
#include "ShellFixture.h"

#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::vector<BYTE> BytesOf(const std::wstring& text, bool terminated = true) {
  const auto* first = reinterpret_cast<const BYTE*>(text.c_str());
  return {first, first + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)};
}

std::vector<BYTE> operator+(std::vector<BYTE> bytes, const std::vector<BYTE>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

// A directory holding the file list, more than MAX_PATH characters deep.
// Removed by hand: the C++ library cannot remove paths that long.
class LongDirectory {
 public:
  explicit LongDirectory(const fs::path& root) {
    fs::path dir = root;
    for (wchar_t letter = L'a'; letter < L'g'; ++letter) {
      dir /= std::wstring(50, letter);
      levels_.push_back(dir);
    }
    fs::create_directories(dir);
    std::ofstream(dir / L"NIVRAAtlas.filelist") << "Index.htm\n";
  }
  ~LongDirectory() {
    DeleteFileW((Path() / L"NIVRAAtlas.filelist").c_str());
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) RemoveDirectoryW(level->c_str());
  }
  LongDirectory(const LongDirectory&) = delete;
  LongDirectory& operator=(const LongDirectory&) = delete;

  const fs::path& Path() const { return levels_.back(); }

 private:
  std::vector<fs::path> levels_;
};

class StoredDataDir : public LauncherShell {
 protected:
  // The dialog has come up on `field`: confirming the atlas there opens it.
  static void ExpectAskedAndConfirmed(const LauncherRun& run, const std::optional<std::wstring>& field) {
    HWND dialog = SearchDialog(run);
    ASSERT_NE(dialog, nullptr);
    if (field) {
      EXPECT_EQ(TextOf(PathField(dialog)), *field);
    }
    ConfirmAndExpectOpenedAt(run, dialog, dirs->Atlas().wstring(), dirs->Atlas());
  }
};

TEST_F(StoredDataDir, IsUsedOnlyAsAStringAndNeverReadPastItsEnd) {
  struct Case {
    const char* label;
    DWORD type;
    std::vector<BYTE> bytes;
    std::optional<fs::path> opens;      // else the dialog comes up
    std::optional<std::wstring> field;  // what the dialog's field shows, when known
  };
  const std::wstring atlas = WithBackslash(dirs->Atlas());
  const std::wstring root = dirs->Root().wstring();
  const std::wstring huge(1'000'000, L'x');
  // More than MAX_PATH characters, to a directory that really holds the list.
  const LongDirectory longDir(dirs->Root());
  const DWORD number = 1;
  const ULONGLONG bigNumber = 0x005C0043005C003AULL;
  const auto* numberBytes = reinterpret_cast<const BYTE*>(&number);
  const auto* bigNumberBytes = reinterpret_cast<const BYTE*>(&bigNumber);

  const Case cases[] = {
      // Strings, however stored
      {"REG_SZ with its terminator", REG_SZ, BytesOf(atlas), dirs->Atlas(), {}},
      {"REG_SZ without a terminator", REG_SZ, BytesOf(atlas, false), dirs->Atlas(), {}},
      {"REG_SZ with half a character after it",
       REG_SZ,
       BytesOf(atlas, false) + std::vector<BYTE>{'x'},
       dirs->Atlas(),
       {}},
      {"REG_SZ ending in the middle of its terminator",
       REG_SZ,
       BytesOf(atlas, false) + std::vector<BYTE>{0},
       dirs->Atlas(),
       {}},
      {"REG_SZ with text after an embedded terminator",
       REG_SZ,
       BytesOf(atlas) + BytesOf(L"garbage"),
       dirs->Atlas(),
       {}},
      {"REG_SZ without a trailing backslash", REG_SZ, BytesOf(dirs->Atlas().wstring()), dirs->Atlas(), {}},
      {"REG_EXPAND_SZ without a terminator", REG_EXPAND_SZ, BytesOf(atlas, false), dirs->Atlas(), {}},
      {"relative to the current directory", REG_SZ, BytesOf(L"atlas\\"), dirs->Atlas(), {}},
      {"Cyrillic, CJK and an emoji", REG_SZ, BytesOf(WithBackslash(dirs->Unicode())), dirs->Unicode(), {}},
      {"longer than MAX_PATH", REG_SZ, BytesOf(WithBackslash(longDir.Path())), longDir.Path(), {}},
      // Strings that name no usable directory
      {"no bytes at all", REG_SZ, {}, {}, root},
      {"one byte", REG_SZ, {'C'}, {}, root},
      {"only a terminator", REG_SZ, BytesOf(L""), {}, root},
      {"a terminator first", REG_SZ, BytesOf(L"") + BytesOf(atlas), {}, root},
      {"a million characters", REG_SZ, BytesOf(huge), {}, {}},
      {"an unpaired surrogate", REG_SZ, BytesOf(L"\xD800\\"), {}, {}},
      {"a directory without the file list",
       REG_SZ,
       BytesOf(WithBackslash(dirs->NoList())),
       {},
       dirs->NoList().wstring()},
      {"a directory in place of the file list",
       REG_SZ,
       BytesOf(WithBackslash(dirs->ListIsDirectory())),
       {},
       dirs->ListIsDirectory().wstring()},
      {"a UNC path to no server",
       REG_SZ,
       BytesOf(L"\\\\nivra-no-server\\share\\atlas\\"),
       {},
       L"\\\\nivra-no-server\\share\\atlas"},
      // Other types, even when their bytes spell the atlas's path
      {"REG_MULTI_SZ", REG_MULTI_SZ, BytesOf(atlas) + BytesOf(L""), {}, root},
      {"REG_BINARY", REG_BINARY, BytesOf(atlas), {}, root},
      {"REG_NONE", REG_NONE, BytesOf(atlas), {}, root},
      {"REG_LINK", REG_LINK, BytesOf(atlas, false), {}, root},
      {"REG_DWORD", REG_DWORD, {numberBytes, numberBytes + sizeof number}, {}, root},
      {"REG_QWORD spelling a path", REG_QWORD, {bigNumberBytes, bigNumberBytes + sizeof bigNumber}, {}, root},
      {"a type of no name", 0x4E495652, BytesOf(atlas), {}, root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedAtlasKey key(UniqueName());
    key.WriteDataDir(c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    const RegistryValue stored{c.type, c.bytes};
    LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
    if (c.opens) {
      ExpectOpenedAt(run, *c.opens);
      EXPECT_EQ(key.RawDataDir(), stored) << "a usable value was rewritten";
    } else {
      ExpectAskedAndConfirmed(run, c.field);
      EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->Atlas())) << "stored in place of what was unusable";
    }
  }
}

// Wine honours a key's access list, but not a parent's refusal to have keys
// created below it. Where the value cannot be set, it is stored for the user.
TEST_F(StoredDataDir, KeysThatCannotBeReadOrWrittenCountAsNoDirectory) {
  struct Case {
    const char* label;
    void (*arrange)(const ScopedAtlasKey& key);
    std::wstring field;
    std::optional<std::wstring> remains;     // "DataDir" afterwards
    std::optional<std::wstring> forTheUser;  // under HKEY_CURRENT_USER
  };
  const std::wstring root = dirs->Root().wstring();
  const std::wstring atlas = WithBackslash(dirs->Atlas());
  const Case cases[] = {
      {"key closed to everyone", [](const ScopedAtlasKey& key) { key.Deny(KEY_ALL_ACCESS); }, root, std::nullopt,
       atlas},
      {"values may be read, not set",
       [](const ScopedAtlasKey& key) {
         key.WriteDataDir(WithBackslash(dirs->NoList()));
         key.Deny(KEY_SET_VALUE);
       },
       dirs->NoList().wstring(), WithBackslash(dirs->NoList()), atlas},
      {"values may be set, not read",
       [](const ScopedAtlasKey& key) {
         key.WriteDataDir(WithBackslash(dirs->Other()));
         key.Deny(KEY_QUERY_VALUE);
       },
       root, atlas, std::nullopt},
      {"a key named DataDir where the value would be", [](const ScopedAtlasKey& key) { key.CreateDataDirKey(); }, root,
       atlas, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedAtlasKey key(UniqueName());
    c.arrange(key);
    LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
    ExpectAskedAndConfirmed(run, c.field);
    key.AllowAll();
    EXPECT_EQ(key.ReadDataDir(), c.remains);
    EXPECT_EQ(key.ReadUserDataDir(), c.forTheUser);
  }
}

// A data directory of its own, for a test to take away.
class VanishingDirectory {
 public:
  explicit VanishingDirectory(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / L"NIVRAAtlas.filelist") << "Index.htm\n";
  }
  ~VanishingDirectory() { Remove(); }
  VanishingDirectory(const VanishingDirectory&) = delete;
  VanishingDirectory& operator=(const VanishingDirectory&) = delete;

  const fs::path& Path() const { return dir_; }
  void Remove() const { fs::remove_all(dir_); }

 private:
  fs::path dir_;
};

TEST_F(StoredDataDir, DirectoryRemovedAfterTheCheckIsAskedFor) {
  VanishingDirectory vanishing(dirs->Root() / L"vanishing-before-open");
  // The installation check has found the list; the control's creation then
  // holds the program up while the directory goes.
  ScopedEnvironmentVariable slowControl(L"NIVRA_BROWSER_CREATION_DELAY_MS", L"2000");
  LauncherRun run(L"/AtlasDir=" + vanishing.Path().wstring(), dirs->Root());
  ASSERT_NE(run.WaitForWindowWhileBusy(L"TSplashForm"), nullptr);
  PumpMessages(500ms);
  vanishing.Remove();
  ExpectAskedAndConfirmed(run, vanishing.Path().wstring());
}

TEST_F(StoredDataDir, DialogAsksAgainForEveryAnswerWithoutAFileListUntilOneHasIt) {
  VanishingDirectory vanishing(dirs->Root() / L"vanishing-in-dialog");
  const std::wstring longPath = (dirs->Root() / std::wstring(2000, L'l')).wstring();
  struct Answer {
    const char* label;
    std::wstring typed;
    std::function<void()> beforeOk;
  };
  const Answer wrongAnswers[] = {
      {"a directory in place of the file list", dirs->ListIsDirectory().wstring(), {}},
      {"a UNC path to no server", L"\\\\nivra-no-server\\share", {}},
      {"a path of 2000 characters", longPath, {}},
      {"=", L"=", {}},
      {"a directory removed before Ok", vanishing.Path().wstring(), [&] { vanishing.Remove(); }},
  };
  ScopedAtlasKey key(UniqueName());
  LauncherRun run(L"/Name=" + key.Name(), dirs->Root());
  HWND dialog = SearchDialog(run);
  for (const Answer& answer : wrongAnswers) {
    SCOPED_TRACE(answer.label);
    ASSERT_NE(dialog, nullptr);
    TypeInto(PathField(dialog), answer.typed);
    PumpMessages(100ms);
    if (answer.beforeOk) answer.beforeOk();
    PostMessageW(ButtonCaptioned(dialog, L"Ok"), BM_CLICK, 0, 0);
    dialog = SearchDialog(run);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(PathField(dialog)), answer.typed);
    EXPECT_EQ(key.ReadDataDir(), std::nullopt);
  }
  TypeInto(PathField(dialog), dirs->Unicode().wstring());
  PostMessageW(ButtonCaptioned(dialog, L"Ok"), BM_CLICK, 0, 0);
  ExpectOpenedAt(run, dirs->Unicode());
  EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->Unicode()));
}

// The atlas name becomes part of a registry key: names the registry takes
// otherwise than as one key, or not at all, still let the atlas open.
TEST_F(StoredDataDir, OddAtlasNamesStillOpenTheAtlas) {
  struct Case {
    const char* label;
    std::wstring prefix, suffix;  // around a fresh name
    bool storedUnderTheName;      // HKLM\Software\NIVRA\<fresh name>\1.0
  };
  const Case cases[] = {
      {"CJK and an emoji", L"", L"地图\U0001F5FA", false}, {"a trailing backslash", L"", L"\\", true},
      {"a key below the name", L"", L"\\inner", false},    {"an empty key before the name", L"\\", L"", false},
      {"an option-like value", L"", L"=/Name=x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::wstring fresh = UniqueName();
    ScopedAtlasKey key(fresh);
    ScopedAtlasKey unusual(fresh + c.suffix);
    LauncherRun run(L"/Name=" + c.prefix + fresh + c.suffix, dirs->Root());
    ExpectAskedAndConfirmed(run, dirs->Root().wstring());
    if (c.storedUnderTheName) {
      EXPECT_EQ(key.ReadDataDir(), WithBackslash(dirs->Atlas()));
    }
  }
}

}  // namespace

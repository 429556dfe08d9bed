// Starts NIVRAAtlas.exe as a user would and checks the warnings of its
// installation checks: which box appears, what it says, and the exit code.
#include "ProcessDriver.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Cases for a failing file list and for a missing atlas component both expect this text, so the
// box alone does not tell which check stopped the launcher. The setup of each case does.
const std::wstring IncorrectUkr = L"Програма встановлена некоректно. Продовження неможливе";
const std::wstring IncorrectEng = L"The program is installed incorrectly. Continuing is not possible";

// The version is put in exactly as the command line gave it, blanks and percent signs included.
// For "0 " the result reads "MapX 0  або вище." with two blanks, one from the argument and one
// from the sentence.
std::wstring MapXUkr(const std::wstring& version) {
  return L"Для запуску Атласа Вам необхідно мати встановленим Mapinfo MapX " + version + L" або вище.";
}

// Expected once the command line selects English. The version goes in unchanged here too.
std::wstring MapXEng(const std::wstring& version) {
  return L"To run the Atlas you need Mapinfo MapX " + version + L" or later installed.";
}

// Data directories for the runs: with the file list, Cyrillic with a blank,
// with a directory in place of the file list, and empty. The valid one is
// also remembered for the atlas name "ChecksAtlas", so that a run that passes
// the checks goes on to its main window instead of the search dialog.
class AtlasDirectories {
 public:
  // The process id in the name keeps test programs that run at the same time out of each other's
  // directories. The remembered directory is written last, when the valid directory and its file
  // list are already there.
  AtlasDirectories() : root_(fs::temp_directory_path() / (L"nivra-checks-" + std::to_wstring(GetCurrentProcessId()))) {
    fs::create_directories(Valid());
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before a launcher can look for it.
    std::ofstream(Valid() / L"NIVRAAtlas.filelist") << "Index.htm\n";
    fs::create_directories(Cyrillic());
    std::ofstream(Cyrillic() / L"NIVRAAtlas.filelist") << "Index.htm\n";
    // The last path component is made as a directory too. A check that asked merely whether the
    // name exists would accept it, and the case "file list is a directory" would then show no
    // warning.
    fs::create_directories(ListIsDirectory() / L"NIVRAAtlas.filelist");
    fs::create_directories(Empty());
    // The remembered path ends in a backslash, unlike the path that Valid() returns.
    key_.WriteDataDir(Valid().wstring() + L"\\");
  }
  ~AtlasDirectories() { fs::remove_all(root_); }

  // The working directory of the runs, for relative directories.
  fs::path Root() const { return root_; }
  fs::path Valid() const { return root_ / L"valid"; }
  fs::path Cyrillic() const { return root_ / L"Атлас України"; }
  fs::path ListIsDirectory() const { return root_ / L"listdir"; }
  fs::path Empty() const { return root_ / L"empty"; }

  // Replaces the placeholders {valid}, {cyrillic}, {listdir}, {empty}.
  std::wstring Expand(std::wstring arguments) const {
    // The paths carry no trailing backslash, so a case can add its own: "/AtlasDir={valid}\" ends
    // in "\valid\" after the replacement.
    const std::pair<std::wstring, fs::path> places[] = {
        {L"{valid}", Valid()}, {L"{cyrillic}", Cyrillic()}, {L"{listdir}", ListIsDirectory()}, {L"{empty}", Empty()}};
    // Each search starts again at the beginning and goes on until the placeholder is gone, so
    // repeated placeholders are replaced as well. This ends only because an inserted path does not
    // contain its own placeholder. Arguments without placeholders, such as "/AtlasDir=valid", come
    // back unchanged.
    for (const auto& [placeholder, path] : places)
      for (size_t at; (at = arguments.find(placeholder)) != std::wstring::npos;)
        arguments.replace(at, placeholder.size(), path.wstring());
    return arguments;
  }

 private:
  // Declared before root_, so it is constructed first and destroyed last, whatever the
  // constructor's initialiser list names.
  ScopedAtlasKey key_{L"ChecksAtlas"};
  fs::path root_;
};

// The default value of this key, below HKEY_CLASSES_ROOT, names the DLL that COM loads when the
// class is created in the caller's process.
constexpr wchar_t MapXServerKey[] = L"CLSID\\{BB5C2B23-F30E-11D0-9DB6-00AA00A478BC}\\InprocServer32";

// Changes the stand-in's registration for one run: the atlas component's
// ProgID removed, or MapX's class pointing at a server file that does not
// exist. The stand-in's own registration puts everything back.
class ScopedRegistrationChange {
 public:
  // A run gets at most one change. With None neither the constructor nor the destructor touches
  // the registry.
  enum class Kind { None, AtlasComponentRemoved, MapXServerMissing };

  explicit ScopedRegistrationChange(Kind kind) : kind_(kind) {
    // Deletes the ProgID key with its subkeys. The class entry at MapXServerKey stays, so what is
    // missing in such a run is the atlas component and not MapX.
    if (kind_ == Kind::AtlasComponentRemoved) RegDeleteTreeW(HKEY_CLASSES_ROOT, L"NIVRAAtlas.Kartovex");
    if (kind_ == Kind::MapXServerMissing) {
      const std::wstring missing = BesideTestProgram(L"NoSuchMapX.dll").wstring();
      // The null value name selects the key's default value, the one COM reads. REG_SZ data is
      // counted in bytes and includes the terminating null, hence one more than the length, times
      // the size of a wchar_t: a path of 20 characters is written as 42 bytes.
      RegSetKeyValueW(HKEY_CLASSES_ROOT, MapXServerKey, nullptr, REG_SZ, missing.c_str(),
                      static_cast<DWORD>((missing.size() + 1) * sizeof(wchar_t)));
    }
  }
  ~ScopedRegistrationChange() {
    if (kind_ == Kind::None) return;
    HMODULE standIn = LoadLibraryW(BesideTestProgram(L"MapXStandIn.dll").c_str());
    // GetProcAddress gives an untyped function pointer. The type it is cast to has to carry the
    // calling convention of the export, because with a different one a 32-bit call would leave the
    // stack unbalanced.
    auto registerServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(standIn, "DllRegisterServer")));
    // The pointer leads into the loaded module, so the call has to come before FreeLibrary.
    if (registerServer) registerServer();
    FreeLibrary(standIn);
  }
  ScopedRegistrationChange(const ScopedRegistrationChange&) = delete;
  ScopedRegistrationChange& operator=(const ScopedRegistrationChange&) = delete;

 private:
  Kind kind_;
};

// The defaults describe an installation that passes: MapX 5.0, nothing failing, the component
// registered. A case therefore names only what deviates. The order of the fields matters: the
// first table fills them by position, and designated initialisers have to follow the declaration
// order.
struct CheckCase {
  const char* what;
  std::wstring arguments;
  // Complete box texts in order of appearance. Empty means that the checks pass and the main
  // window has to appear. No case lists more than one, since the launcher stops at the first
  // failing check.
  std::vector<std::wstring> expectedWarnings;
  std::wstring mapXVersion = L"5.0";
  std::wstring mapXFailure = L"";
  bool atlasComponentRegistered = true;
  std::wstring mapXValue = L"";   // the form of "Version", see the stand-in
  std::wstring mapXRepeat = L"";  // how often the version text is repeated
  // Takes effect only while atlasComponentRegistered is true, because the test looks at that field
  // first and makes a single change.
  bool mapXServerMissing = false;
};

// GoogleTest finds this overload through the argument's type and prints the description in place
// of the raw bytes of the structure.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.what; }

// The directories are shared by the cases of a suite because the runs only read them. GoogleTest
// treats each instantiation below as a suite of its own, so they are built and removed once per
// instantiation, and the pointer is valid only between set-up and tear-down.
class InstallationCheck : public testing::TestWithParam<CheckCase> {
 protected:
  static void SetUpTestSuite() { directories_ = new AtlasDirectories; }
  static void TearDownTestSuite() {
    delete directories_;
    directories_ = nullptr;
  }
  static AtlasDirectories* directories_;
};

AtlasDirectories* InstallationCheck::directories_ = nullptr;

// A passing installation shows no warning and goes on to the main window.
TEST_P(InstallationCheck, ShowsOnlyTheFirstFailingChecksWarningAndExitsWithZero) {
  const CheckCase& c = GetParam();
  // A new process receives its environment when it is created, so the four variables have to be
  // set before the launcher starts. They are scoped objects, so that one case's settings end with
  // its test.
  ScopedEnvironmentVariable version(L"NIVRA_MAPX_VERSION", c.mapXVersion);
  ScopedEnvironmentVariable failure(L"NIVRA_MAPX_FAILURE", c.mapXFailure);
  ScopedEnvironmentVariable value(L"NIVRA_MAPX_VALUE", c.mapXValue);
  ScopedEnvironmentVariable repeat(L"NIVRA_MAPX_REPEAT", c.mapXRepeat);
  using Change = ScopedRegistrationChange::Kind;
  // The object has to outlive the run, which is why it is named and not a temporary. A missing
  // component takes precedence over a missing MapX server.
  const ScopedRegistrationChange change(!c.atlasComponentRegistered ? Change::AtlasComponentRemoved
                                        : c.mapXServerMissing       ? Change::MapXServerMissing
                                                                    : Change::None);

  // The root as working directory is what makes "/AtlasDir=valid" and "/AtlasDir=empty" lead to
  // the prepared directories.
  const ProgramRun run = RunAnsweringMessageBoxes(BesideTestProgram(L"NIVRAAtlas.exe"),
                                                  directories_->Expand(c.arguments), directories_->Root());

  // Stops here on failure, since the exit code and boxes of a run that did not end prove nothing.
  ASSERT_TRUE(run.finished) << "NIVRAAtlas.exe did not end";
  // Zero is expected after a warning as well: a failed check ends the launcher normally, so the
  // exit code cannot tell the two outcomes apart.
  EXPECT_EQ(run.exitCode, 0u);
  // Gathered first and compared as a whole, so a surplus box, a missing one or a different order
  // fails the case.
  std::vector<std::wstring> texts;
  for (const SeenMessageBox& box : run.boxes) {
    texts.push_back(box.text);
    EXPECT_EQ(box.caption, L"Marenta");
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  }
  EXPECT_EQ(texts, c.expectedWarnings);
  // Checked in both directions: a passing run has to reach the main window, and a run with a
  // warning must not show it.
  EXPECT_EQ(run.mainWindowShown, c.expectedWarnings.empty());
}

// For cases where MapX must be left alone. Creating it would fail and bring up a warning, so an
// empty list of expected warnings proves that the check was skipped.
const std::wstring FailingMapX = L"create";

// Fields go by position here: version, failure, component registered. Versions compare as text, so
// "10.0" is below "4.0" because '1' is below '4', "4" is below "4.0" as its prefix, and "4.0.1" is
// above it. Only an absent, empty or exactly "0" value skips the check; "00" runs it and passes
// with "5.0" because '5' is above '0'. In the case with /MapX=9 and MapX 1.0, going on after the
// missing component would add a second warning.
INSTANTIATE_TEST_SUITE_P(
    Checks, InstallationCheck,
    testing::Values(
        // The data file list
        CheckCase{"no options", L"", {IncorrectUkr}}, CheckCase{"no options, English", L"/Lang=eng", {IncorrectEng}},
        CheckCase{"directory without the file list", L"/AtlasDir={empty}", {IncorrectUkr}},
        CheckCase{"file list is a directory", L"/AtlasDir={listdir}", {IncorrectUkr}},
        CheckCase{"directory with the file list", L"/AtlasDir={valid}", {}},
        CheckCase{"directory with a trailing backslash", L"/AtlasDir={valid}\\", {}},
        CheckCase{"relative directory with the file list", L"/AtlasDir=valid", {}},
        CheckCase{"relative directory without the file list", L"/AtlasDir=empty", {IncorrectUkr}},
        CheckCase{"Cyrillic directory with a blank", L"\"/AtlasDir={cyrillic}\"", {}},
        CheckCase{"a name alone passes", L"/Name=ChecksAtlas", {}},
        // The atlas component
        CheckCase{"component missing", L"/Name=ChecksAtlas", {IncorrectUkr}, L"5.0", L"", false},
        CheckCase{"file list checked before the component", L"", {IncorrectUkr}, L"5.0", L"", false},
        CheckCase{"MapX not checked after a missing component",
                  L"/Name=ChecksAtlas /MapX=9",
                  {IncorrectUkr},
                  L"1.0",
                  L"",
                  false},
        // MapX: when it is checked at all
        CheckCase{"no /MapX", L"/Name=ChecksAtlas", {}, L"", FailingMapX},
        CheckCase{"empty /MapX", L"/Name=ChecksAtlas /MapX=", {}, L"", FailingMapX},
        CheckCase{"/MapX=0", L"/Name=ChecksAtlas /MapX=0", {}, L"", FailingMapX},
        CheckCase{"/MapX=00 runs the check", L"/Name=ChecksAtlas /MapX=00", {MapXUkr(L"00")}, L"", FailingMapX},
        CheckCase{"/MapX=0 with a blank runs the check",
                  L"/Name=ChecksAtlas \"/MapX=0 \"",
                  {MapXUkr(L"0 ")},
                  L"",
                  FailingMapX},
        CheckCase{"/MapX=00 passes with a newer MapX", L"/Name=ChecksAtlas /MapX=00", {}, L"5.0"},
        // MapX: comparison by characters
        CheckCase{"equal versions", L"/Name=ChecksAtlas /MapX=4.0", {}, L"4.0"},
        CheckCase{"longer installed version", L"/Name=ChecksAtlas /MapX=4.0", {}, L"4.0.1"},
        CheckCase{"1... below 4...", L"/Name=ChecksAtlas /MapX=4", {MapXUkr(L"4")}, L"1.99"},
        CheckCase{"10.0 below 4.0 by characters", L"/Name=ChecksAtlas /MapX=4.0", {MapXUkr(L"4.0")}, L"10.0"},
        CheckCase{"installed is a proper prefix", L"/Name=ChecksAtlas /MapX=4.0", {MapXUkr(L"4.0")}, L"4"},
        CheckCase{"English warning", L"/Lang=ENG /Name=ChecksAtlas /MapX=4.0", {MapXEng(L"4.0")}, L"3.0"},
        CheckCase{"format characters shown as given",
                  L"/Name=ChecksAtlas /MapX=%s%n%d",
                  {MapXUkr(L"%s%n%d")},
                  L"",
                  FailingMapX},
        // MapX: the platform's failures
        CheckCase{"creation fails", L"/Name=ChecksAtlas /MapX=4.0", {MapXUkr(L"4.0")}, L"5.0", L"create"},
        CheckCase{"no Version member", L"/Name=ChecksAtlas /MapX=4.0", {MapXUkr(L"4.0")}, L"5.0", L"member"},
        CheckCase{"Version call fails", L"/Name=ChecksAtlas /MapX=4.0", {MapXUkr(L"4.0")}, L"5.0", L"call"},
        CheckCase{"Version is not text", L"/Name=ChecksAtlas /MapX=4.0", {MapXUkr(L"4.0")}, L"5.0", L"type"}));

// Whatever MapX answers, or fails to answer, the launcher shows warning 46
// where the text comparison fails or no text can be had, and nothing else.
const std::wstring Needs40 = L"/Name=ChecksAtlas /MapX=4.0";
INSTANTIATE_TEST_SUITE_P(
    MapXBehaviours, InstallationCheck,
    testing::Values(
        // The server cannot be had
        CheckCase{.what = "server file missing",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXServerMissing = true},
        CheckCase{.what = "class not in its server",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXFailure = L"noclass"},
        CheckCase{.what = "creation succeeds without an object",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXFailure = L"nullobject"},
        CheckCase{.what = "no automation interface",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXFailure = L"nodispatch"},
        CheckCase{.what = "exception details filled only on request",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXFailure = L"deferred"},
        // Values that are no text
        CheckCase{.what = "empty", .arguments = Needs40, .expectedWarnings = {MapXUkr(L"4.0")}, .mapXValue = L"empty"},
        CheckCase{.what = "null string",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXValue = L"nullbstr"},
        CheckCase{
            .what = "error value", .arguments = Needs40, .expectedWarnings = {MapXUkr(L"4.0")}, .mapXValue = L"error"},
        CheckCase{.what = "object without a value",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXValue = L"dispatch"},
        CheckCase{.what = "binary garbage, invalid UTF-16",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXValue = L"garbage"},
        CheckCase{.what = "a lone surrogate before a newer version",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXValue = L"surrogate"},
        // Values that are text, or turn into text, compare as such
        CheckCase{.what = "half a character after the text is not part of it",
                  .arguments = Needs40,
                  .expectedWarnings = {},
                  .mapXVersion = L"4.0",
                  .mapXValue = L"oddbytes"},
        CheckCase{.what = "the platform reads a byte array as the text of its bytes",
                  .arguments = Needs40,
                  .expectedWarnings = {},
                  .mapXValue = L"bytes"},
        CheckCase{.what = "a number reads as its text",
                  .arguments = Needs40,
                  .expectedWarnings = {},
                  .mapXVersion = L"5",
                  .mapXValue = L"i4"},
        CheckCase{.what = "a number 4 is below 4.0",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXVersion = L"4",
                  .mapXValue = L"r8"},
        CheckCase{.what = "huge newer version",
                  .arguments = Needs40,
                  .expectedWarnings = {},
                  .mapXVersion = L"9",
                  .mapXRepeat = L"1000000"},
        CheckCase{.what = "huge older version",
                  .arguments = Needs40,
                  .expectedWarnings = {MapXUkr(L"4.0")},
                  .mapXVersion = L"3.9",
                  .mapXRepeat = L"300000"}));

// Each copy is followed by a blank, so the next option can be appended directly: two copies of
// "/x=y" give "/x=y /x=y ". The 5000 copies used below make 25000 characters, which stays under
// the 32767 that Windows allows for a command line.
std::wstring Repeated(const std::wstring& argument, int count) {
  std::wstring line;
  for (int i = 0; i < count; ++i) line += argument + L" ";
  return line;
}

// Command lines as the real program receives them from the platform.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, InstallationCheck,
    testing::Values(CheckCase{.what = "required version of 30000 characters",
                              .arguments = L"/Name=ChecksAtlas /MapX=" + std::wstring(30000, L'9'),
                              .expectedWarnings = {MapXUkr(std::wstring(30000, L'9'))}},
                    CheckCase{.what = "required version in Cyrillic, CJK and emoji",
                              .arguments = L"/Name=ChecksAtlas \"/MapX=версія 版本 🗺\"",
                              .expectedWarnings = {MapXUkr(L"версія 版本 🗺")}},
                    CheckCase{.what = "a directory of 30000 characters",
                              .arguments = L"/AtlasDir=" + std::wstring(30000, L'a'),
                              .expectedWarnings = {IncorrectUkr}},
                    CheckCase{.what = "5000 arguments before the directory",
                              .arguments = Repeated(L"/x=y", 5000) + L"/AtlasDir={valid}",
                              .expectedWarnings = {}},
                    CheckCase{.what = "empty and =-only arguments",
                              .arguments = L"\"\" = == \"=\" /= /AtlasDir={valid}",
                              .expectedWarnings = {}},
                    CheckCase{
                        .what = "an unterminated quote", .arguments = L"\"/AtlasDir={valid}", .expectedWarnings = {}},
                    CheckCase{.what = "a doubled backslash before the closing quote",
                              .arguments = L"\"/AtlasDir={valid}\\\\\" /Lang=ENG",
                              .expectedWarnings = {}},
                    CheckCase{.what = "a backslash before the closing quote ends the directory, not the quote",
                              .arguments = L"/AtlasDir=\"{valid}\\\" /Lang=ENG",
                              .expectedWarnings = {}}));

}  // namespace

// Program entry and main window of the launcher.
#include "MainForm.h"

#include "ComSupport.h"
#include "PathUtils.h"
#include "SearchPath.h"
#include "TextConversion.h"
#include "uCheckComponents.h"
#include "uFloatMsg.h"
#include "uLocalization.h"
#include "uParams.h"
#include "uSplash.h"
#include "ui/Application.h"
#include "ui/Automation.h"

#include <optional>

namespace {

constexpr wchar_t MainFormCaption[] = L"Marenta";
constexpr char FileListName[] = "NIVRAAtlas.filelist";
constexpr char StartPageName[] = "Index.htm";
constexpr wchar_t DataDirValue[] = L"DataDir";
constexpr TextId TextBrowserRequired = 45;
// CLSID_WebBrowser, Internet Explorer 4.0 and later.
constexpr CLSID WebBrowserClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

const ui::FormLayout MainFormLayout{.className = L"TfrmMainForm",
                                    .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    .size = {666, 397},
                                    .showCommand = SW_SHOWMAXIMIZED};

// An open registry key, closed with the object.
class RegistryKey {
public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY Get() const { return key_; }

private:
  HKEY key_;
};

// "DataDir" under HKEY_LOCAL_MACHINE\key, taken as stored; anything that is
// not a readable string counts as no directory.
std::string ReadDataDir(const std::string& key) {
  HKEY opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(key).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return {};
  RegistryKey holder(opened);
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(opened, DataDirValue, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(opened, DataDirValue, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  // The stored string may or may not end with its terminator.
  value.resize(wcsnlen(value.c_str(), bytes / sizeof(wchar_t)));
  return Utf8FromWide(value);
}

// Creates the key (and any missing key above it) and writes "DataDir" as a
// plain string. Where the registry refuses (a user without rights to
// HKEY_LOCAL_MACHINE), the atlas opens all the same; it is only not
// remembered for the next start.
void WriteDataDir(const std::string& key, const std::string& dir) {
  HKEY created;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &created, nullptr) != ERROR_SUCCESS)
    return;
  RegistryKey holder(created);
  const std::wstring value = WideFromUtf8(dir);
  RegSetValueExW(created, DataDirValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Software\NIVRA\<name>\1.0, each backslash added only where missing.
std::string DataDirKey() {
  return AddTrailingBackslash(AddTrailingBackslash("Software\\NIVRA") + TScanParams::GetNameParam()) + "1.0";
}

// The directory the user confirmed in the search dialog, or nothing when
// the user gave up.
std::optional<std::string> AskForDataDir(HWND owner, const std::string& fileListPath) {
  TfrmSearchPath frmSearchPath(owner);
  frmSearchPath.FileListPath = fileListPath;
  if (frmSearchPath.ShowModal() != ui::mrOk) return std::nullopt;
  return frmSearchPath.PathText();
}

}  // namespace

TfrmMainForm::TfrmMainForm() : Form(MainFormLayout) {
  SetText(MainFormCaption);
  FormCreate();
}

TfrmMainForm::~TfrmMainForm() { FormDestroy(); }

void TfrmMainForm::FormCreate() {
  TScanParams::InitParams();
  SetLanguage(TScanParams::GetLangParam());
  // No message loop runs yet: the splash paints itself at once.
  SplashForm = std::make_unique<TSplashForm>();
  SplashForm->Show();
  SplashForm->Repaint();
  ui::Application.SetTitle(MainFormCaption);
  TChecker::CheckInstallation();

  Browser = ui::ActiveXControl::Create(WebBrowserClassId, Handle());
  if (!Browser) {
    TMsg::WarnFmt(GetLocalText(TextBrowserRequired), {"4.0"});
    ui::Application.Terminate();
    return;
  }
  RECT client;
  GetClientRect(Handle(), &client);
  Browser->SetBounds(client);
  ui::PutBoolPropertyByName(Browser->Automation(), L"Visible", true);
}

void TfrmMainForm::FormShow() {
  if (!OpenAtlas()) ui::Application.Terminate();
  SplashForm.reset();
}

void TfrmMainForm::FormDestroy() { Browser.reset(); }

bool TfrmMainForm::OpenAtlas() {
  const std::string key = DataDirKey();
  std::string dir = TScanParams::GetAtlasDirParam();
  if (dir.empty()) dir = ReadDataDir(key);
  if (!dir.empty()) dir = AddTrailingBackslash(dir);

  if (dir.empty() || !FileExists(dir + FileListName)) {
    const auto confirmed = AskForDataDir(Handle(), FullPath(dir + FileListName));
    if (!confirmed) return false;
    SplashForm->Repaint();
    dir = confirmed->empty() ? *confirmed : AddTrailingBackslash(*confirmed);
    WriteDataDir(key, dir);
  }
  // A plain file path, not a file: URL; the page is the control's affair.
  ui::CallMethodByName(Browser->Automation(), L"Navigate", WideFromUtf8(FullPath(dir + StartPageName)));
  return true;
}

LRESULT TfrmMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    if (Browser) Browser->SetBounds({0, 0, LOWORD(lParam), HIWORD(lParam)});
    AnnounceMinimising(wParam);
  }
  return Form::HandleMessage(message, wParam, lParam);
}

// Every way of minimising (button, system menu, taskbar, another program's
// ShowWindow) ends in WM_SIZE with SIZE_MINIMIZED, and every restore, to the
// normal or the maximised state, in a WM_SIZE that is not: each change of
// that state is announced once.
void TfrmMainForm::AnnounceMinimising(WPARAM sizeType) {
  if (sizeType != SIZE_MINIMIZED && sizeType != SIZE_RESTORED && sizeType != SIZE_MAXIMIZED) return;
  const bool minimised = sizeType == SIZE_MINIMIZED;
  if (minimised == minimised_) return;
  minimised_ = minimised;
  PostToAllTopLevelWindows(minimised ? MsgFloatMinimize : MsgFloatRestore);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ScopedOleInitialize ole;
  {
    TfrmMainForm frmMainForm;
    ui::Application.Run(frmMainForm);
  }
  return 0;
}

// Program entry and main window of the launcher.
#include "MainForm.h"

#include "AtlasDirectory.h"
#include "ComSupport.h"
#include "DataDirRegistry.h"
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
constexpr TextId TextBrowserRequired = 45;
// CLSID_WebBrowser, Internet Explorer 4.0 and later.
constexpr CLSID WebBrowserClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

const ui::FormLayout MainFormLayout{.className = L"TfrmMainForm",
                                    .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    .size = {666, 397},
                                    .showCommand = SW_SHOWMAXIMIZED};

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
  return frmSearchPath.ConfirmedDirectory();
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

  if (!HoldsFileList(dir)) {
    const auto confirmed = AskForDataDir(Handle(), FullPath(dir + FileListName));
    if (!confirmed) return false;
    SplashForm->Repaint();
    dir = *confirmed;
    WriteDataDir(key, dir);
  }
  // A plain file path, not a file: URL; the page is the control's affair.
  ui::CallMethodByName(Browser->Automation(), L"Navigate", WideFromUtf8(FullPath(dir + StartPageName)));
  return true;
}

// Arrows, PgUp/PgDn, Tab between links and Ctrl+C belong to the page: the
// control sees every keystroke meant for it before it is dispatched.
bool TfrmMainForm::PreTranslateMessage(MSG& msg) {
  const bool keyboard = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  return keyboard && Browser && (msg.hwnd == Handle() || IsChild(Handle(), msg.hwnd)) &&
         Browser->TranslateAccelerator(msg);
}

LRESULT TfrmMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Activating the window gives it the focus, which belongs to the page.
  if (message == WM_SETFOCUS && Browser) {
    Browser->Focus();
    return 0;
  }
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

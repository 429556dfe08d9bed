#include "MainWindow.h"

#include "AtlasDirectory.h"
#include "DataDirRegistry.h"
#include "FileSystemPaths.h"
#include "ProgramIcon.h"
#include "SearchDialog.h"
#include "TextConversion.h"
#include "com/Automation.h"
#include "portable/PageLinks.h"
#include "ui/DocumentHostSite.h"
#include "ui/WebBrowserEvents.h"

#include <shellapi.h>

#include <optional>
#include <utility>

namespace {

// CLSID_WebBrowser, Internet Explorer 4.0 and later.
constexpr CLSID WebBrowserClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

// The class name, "TfrmMainForm", is a contract: the atlas's other programs
// find the launcher's main window by it.
const ui::FormLayout MainWindowLayout{.className = L"TfrmMainForm",
                                      .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      .size = {666, 397},
                                      .showCommand = SW_SHOWMAXIMIZED,
                                      .icon = MAKEINTRESOURCEW(IDI_PROGRAM)};

// Posted to itself: a page asked for a new window.
constexpr UINT OpenPendingPageMessage = WM_APP + 1;

}  // namespace

void ReportMissingWindow(const Warning& warning, Language language) {
  warning.Show(LocalText(language, TextId::InstalledIncorrectly));
}

MainWindow::MainWindow(const LaunchOptions& options, Language language, const Warning& warning,
                       FloatMessages floatMessages)
    : Form(MainWindowLayout), options_(options), language_(language), warning_(warning), floatMessages_(floatMessages) {
  SetText(Caption);
}

// A control that cannot be created, has no automation or refuses to be
// shown would leave a blank window: the user is told instead.
bool MainWindow::CreateBrowser() {
  browser_ = ui::ActiveXControl::Create(WebBrowserClassId, new ui::DocumentHostSite(Handle()));
  if (!browser_ || !browser_->Automation()) return BrowserFailed();
  RECT client;
  GetClientRect(Handle(), &client);
  browser_->SetBounds(client);
  if (FAILED(com::PutBoolPropertyByName(browser_->Automation(), L"Visible", true))) return BrowserFailed();
  ConnectBrowserEvents();
  return true;
}

bool MainWindow::BrowserFailed() {
  browserEvents_.reset();
  browser_.reset();
  warning_.ShowFormatted(LocalText(language_, TextId::BrowserRequired), {"4.0"});
  return false;
}

// A control without these events still shows the atlas.
void MainWindow::ConnectBrowserEvents() {
  browserEvents_ = ui::ConnectWebBrowserEvents(browser_->Automation(),
                                               {.onNewWindow = [this](const std::wstring& url) { OpenFromPage(url); },
                                                // As the user closing the window would.
                                                .onWindowClosing = [this] { PostMessageW(Handle(), WM_CLOSE, 0, 0); }});
}

void MainWindow::OpenFromPage(const std::wstring& url) {
  pendingPageUrl_ = url;
  PostMessageW(Handle(), OpenPendingPageMessage, 0, 0);
}

// Pages of the atlas stay in the launcher; the web and mail go to the
// user's own programs, never to a browser window that cannot run the map.
void MainWindow::OpenPendingPage() {
  const std::wstring url = std::exchange(pendingPageUrl_, {});
  switch (DestinationOf(url)) {
    case LinkDestination::AtlasWindow:
      com::CallMethodByName(browser_->Automation(), L"Navigate", url);
      break;
    case LinkDestination::DefaultProgram:
      ShellExecuteW(Handle(), nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case LinkDestination::Nowhere:
      break;
  }
}

bool MainWindow::OpenAtlas(SplashWindow& splash) {
  const std::string& name = options_.Name();
  std::string dir = StartDataDir(name, options_.AtlasDir());

  if (!HoldsFileList(dir)) {
    SearchDialog dialog(Handle(), FullPath(dir + FileListName), language_, warning_);
    if (!dialog.Handle()) {
      ReportMissingWindow(warning_, language_);
      return false;
    }
    if (dialog.ShowModal() != ui::ModalResult::Ok) return false;
    splash.Repaint();
    dir = dialog.ConfirmedDirectory();
    RememberDataDir(name, dir);
  }
  // A plain file path, not a file: URL; the page is the control's affair,
  // but a control that refuses to navigate at all is reported.
  const std::wstring startPage = WideFromUtf8(FullPath(dir + StartPageName));
  if (FAILED(com::CallMethodByName(browser_->Automation(), L"Navigate", startPage))) return BrowserFailed();
  return true;
}

void MainWindow::Appear() {
  Show();
  // The search dialog that was active is gone, and the system may have
  // activated another program's window: the user's last input (Ok) lets
  // the launcher take the foreground back.
  SetForegroundWindow(Handle());
}

// Arrows, PgUp/PgDn, Tab between links and Ctrl+C belong to the page: the
// control sees every keystroke meant for it before it is dispatched.
bool MainWindow::PreTranslateMessage(MSG& msg) {
  const bool keyboard = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  return keyboard && browser_ && (msg.hwnd == Handle() || IsChild(Handle(), msg.hwnd)) &&
         browser_->TranslateAccelerator(msg);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // The page learns of the frame's activation; the form gives the focus
      // back to the element of the page that had it.
      if (browser_) browser_->FrameWindowActivated(LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_SETFOCUS:
      // Activating the window gives it the focus, which belongs to the page.
      if (!browser_) break;
      browser_->Focus();
      return 0;
    case WM_SIZE:
      if (browser_) browser_->SetBounds({0, 0, LOWORD(lParam), HIWORD(lParam)});
      AnnounceMinimising(wParam);
      break;
    case OpenPendingPageMessage:
      OpenPendingPage();
      return 0;
    case WM_CLOSE:
      // Closing the main window ends the program's message loop.
      PostQuitMessage(0);
      return 0;
  }
  return Form::HandleMessage(message, wParam, lParam);
}

// Every way of minimising (button, system menu, taskbar, another program's
// ShowWindow) ends in WM_SIZE with SIZE_MINIMIZED, and every restore, to the
// normal or the maximised state, in a WM_SIZE that is not: each change of
// that state is announced once.
void MainWindow::AnnounceMinimising(WPARAM sizeType) {
  if (sizeType != SIZE_MINIMIZED && sizeType != SIZE_RESTORED && sizeType != SIZE_MAXIMIZED) return;
  const bool minimised = sizeType == SIZE_MINIMIZED;
  if (minimised == minimised_) return;
  minimised_ = minimised;
  PostToAllTopLevelWindows(minimised ? floatMessages_.minimize : floatMessages_.restore);
}

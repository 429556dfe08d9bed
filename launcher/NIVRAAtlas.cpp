// The launcher's entry: its start, step by step.
#include "FloatMessages.h"
#include "InstallationCheck.h"
#include "MainWindow.h"
#include "SplashWindow.h"
#include "Warning.h"
#include "com/ComSupport.h"
#include "portable/LaunchOptions.h"
#include "portable/Localization.h"
#include "ui/MessageLoop.h"

#include <memory>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const FloatMessages floatMessages = RegisterFloatMessages();
  // COM for this thread, single-threaded apartment: the WebBrowser needs it.
  const com::ScopedOleInitialize ole;

  const LaunchOptions options = LaunchOptions::FromCommandLine(GetCommandLineW());
  const Language language = LanguageFromCode(options.Lang());

  const Warning warning(MainWindow::Caption);
  // No message loop runs yet: the splash paints itself at once.
  auto splash = std::make_unique<SplashWindow>();
  if (!splash->Handle()) {
    ReportMissingWindow(warning, language);
    return 0;
  }
  splash->ShowNow();

  if (InstallationCheck(options, language, warning).Run() == InstallationCheck::Verdict::Incomplete) return 0;

  MainWindow mainWindow(options, language, warning, floatMessages);
  if (!mainWindow.Handle()) {
    ReportMissingWindow(warning, language);
    return 0;
  }
  if (!mainWindow.CreateBrowser()) return 0;
  // While the directory is resolved the user sees the splash, the search
  // dialog and its warnings; the main window appears with the page.
  const bool opened = mainWindow.OpenAtlas(*splash);
  splash.reset();
  if (!opened) return 0;
  mainWindow.Appear();
  return ui::RunMessageLoop(mainWindow);
}

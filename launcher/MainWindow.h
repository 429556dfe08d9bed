#pragma once
// The launcher's main window: it finds the atlas data directory and shows
// the atlas's start page in the WebBrowser control that fills it.
#include "FloatMessages.h"
#include "SplashWindow.h"
#include "Warning.h"
#include "com/EventConnection.h"
#include "portable/LaunchOptions.h"
#include "portable/Localization.h"
#include "ui/ActiveXControl.h"
#include "ui/Form.h"

#include <memory>
#include <string>

// The system refused to create one of the launcher's windows: the user is
// told (text 44) before the launcher ends.
void ReportMissingWindow(const Warning& warning, Language language);

class MainWindow : public ui::Form {
 public:
  // The window's caption; also the title of every warning box.
  static constexpr wchar_t Caption[] = L"Marenta";

  // Created hidden, without the browser.
  MainWindow(const LaunchOptions& options, Language language, const Warning& warning, FloatMessages floatMessages);

  // Creates the WebBrowser control filling the window and shows it; false,
  // after a warning (text 45), when the control cannot be had or shown.
  bool CreateBrowser();
  // Takes the data directory from the command line or the registry, asks
  // the user for it (and stores the answer) when it lacks the file list,
  // and starts the navigation to its start page; false when the user gave
  // up, or after a warning (text 45) when the control refused to navigate.
  // The splash is repainted after the search dialog, which lay over it.
  bool OpenAtlas(SplashWindow& splash);

  // Shows the window with the atlas, in the foreground.
  void Appear();

  // Keystrokes meant for the page go to the control first.
  bool PreTranslateMessage(MSG& msg) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Drops the control and warns (text 45); always false.
  bool BrowserFailed();
  void AnnounceMinimising(WPARAM sizeType);
  void ConnectBrowserEvents();
  // A page's request for a new window: its URL is opened after the
  // control's event has returned.
  void OpenFromPage(const std::wstring& url);
  void OpenPendingPage();

  const LaunchOptions& options_;
  Language language_;
  const Warning& warning_;
  FloatMessages floatMessages_;
  std::unique_ptr<ui::ActiveXControl> browser_;
  // Declared after the browser, so disconnected before the control closes.
  std::unique_ptr<com::EventConnection> browserEvents_;
  std::wstring pendingPageUrl_;
  bool minimised_ = false;
};

#pragma once
// The splash window: a fixed borderless picture with the atlas's title,
// version and copyright lines, on top of all windows while the launcher
// starts. WinMain creates it before the installation check and destroys it
// once the data directory is resolved.
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Picture.h"

class SplashWindow : public ui::Form {
 public:
  // Created hidden; ShowNow shows and paints it.
  SplashWindow();

  // Shows the window and paints it at once: no message loop runs yet.
  void ShowNow();

 private:
  ui::Panel frame_;
  ui::Picture picture_;
  ui::Label title_;
  ui::Label edition_;
  ui::Label version_;
  ui::Label coHolderCopyright_;
  ui::Label makerCopyright_;
};

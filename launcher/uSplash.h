#pragma once
// The splash window: a fixed borderless picture with the atlas's title,
// version and copyright lines, on top of all windows while the launcher
// starts. The main window drives its whole life.
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Picture.h"

#include <memory>

class TSplashForm : public ui::Form {
public:
  TSplashForm();

private:
  ui::Panel Panel1;
  ui::Picture Image1;
  ui::Label Label1;
  ui::Label Label2;
  ui::Label Label3;
  ui::Label Label4;
  ui::Label Label5;
};

// Set by the main window while the launcher starts; null otherwise.
extern std::unique_ptr<TSplashForm> SplashForm;

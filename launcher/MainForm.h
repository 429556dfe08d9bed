#pragma once
// The launcher's main window: it checks the installation, finds the atlas
// data directory and shows the atlas's start page in the WebBrowser control
// that fills it.
#include "ui/ActiveXControl.h"
#include "ui/Form.h"

#include <memory>

class TfrmMainForm : public ui::Form {
public:
  TfrmMainForm();
  ~TfrmMainForm() override;

protected:
  void FormShow() override;
  bool PreTranslateMessage(MSG& msg) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void FormCreate();
  void FormDestroy();
  bool OpenAtlas();
  void AnnounceMinimising(WPARAM sizeType);

  std::unique_ptr<ui::ActiveXControl> Browser;
  bool minimised_ = false;
};

#pragma once
// The modal dialog that asks for the atlas data directory when none is
// known: it closes with OK only when the directory holds the file list.
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/OpenFileDialog.h"
#include "ui/Panel.h"
#include "ui/PathEdit.h"

#include <string>

class TfrmSearchPath : public ui::Form {
public:
  explicit TfrmSearchPath(HWND owner);

  // The file list sought, as a full path (UTF-8); set before showing.
  std::string FileListPath;
  // After OK: the directory whose file list was found, as a full path with
  // a trailing backslash. An empty field checked the root of the current
  // drive, and a relative one the current directory's: that is what is
  // opened and stored, so it keeps its meaning at the next start.
  std::string ConfirmedDirectory() const;

protected:
  void FormShow() override;

private:
  void FormCreate();
  void dePathButtonClick();
  void btnOkClick();
  std::string PathText() const;
  void SetPathText(const std::string& path);

  ui::OpenFileDialog OpenDialog;
  ui::Panel Panel1;
  ui::Label lblMsg;
  ui::PathEdit dePath;
  ui::Button btnOk;
  ui::Button btnCancel;
};

#pragma once
// The modal dialog that asks for the atlas data directory when none is
// known: it closes with OK only when the directory holds the file list.
#include "Warning.h"
#include "portable/Localization.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/OpenFileDialog.h"
#include "ui/Panel.h"
#include "ui/PathEdit.h"

#include <string>

class SearchDialog : public ui::Form {
 public:
  // `fileListPath`: the file list sought first, as a full path (UTF-8); the
  // field shows its directory.
  SearchDialog(HWND owner, std::string fileListPath, Language language, const Warning& warning);

  // After OK: the directory whose file list was found, as a full path with
  // a trailing backslash. An empty field checked the root of the current
  // drive, and a relative one the current directory's: that is what is
  // opened and stored, so it keeps its meaning at the next start.
  std::string ConfirmedDirectory() const;

 protected:
  // Warns first, then shows the sought directory in the field.
  void OnShow() override;

 private:
  void BrowseForFileList();
  void ConfirmIfFileListFound();
  std::string PathText() const;
  void SetPathText(const std::string& path);

  std::string fileListPath_;  // always ends with the file list's name
  Language language_;
  const Warning& warning_;
  ui::OpenFileDialog openDialog_;
  ui::Panel panel_;
  ui::Label prompt_;
  ui::PathEdit path_;
  ui::Button ok_;
  ui::Button cancel_;
};

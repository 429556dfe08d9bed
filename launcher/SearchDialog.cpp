/*
 * Runs the search for the atlas directory around one stored path, which names the wanted file
 * list. Each showing warns and fills the field from that path. Browsing rewrites the field alone,
 * whereas OK rebuilds the stored path from the field and tests it on disk: a hit closes the
 * dialog, a miss hides and reshows it. The confirmed directory is read from the stored path, not
 * from the field.
 */
#include "SearchDialog.h"

#include "AtlasDirectory.h"
#include "FileSystemPaths.h"
#include "ProgramIcon.h"
#include "TextConversion.h"
#include "portable/PathEdits.h"
#include "portable/TextFormat.h"

namespace {

std::wstring WideText(Language language, TextId id) { return WideFromCp1251(LocalText(language, id)); }

const ui::FontSpec DialogFont{L"MS Sans Serif", 11};

// The class name, "TfrmSearchPath", is a contract: other programs may look
// for the launcher's windows by it.
ui::FormLayout SearchDialogLayout(HWND owner) {
  return {.className = L"TfrmSearchPath",
          .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
          .exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
          .size = {496, 90},
          .sizeIsClient = true,
          .owner = owner,
          .icon = MAKEINTRESOURCEW(IDI_PROGRAM),
          .font = DialogFont};
}

}  // namespace

// Members are built in the order the class declares them, so the panel exists before the label,
// field and buttons placed on it. The callbacks capture this, so the dialog must stay at one
// address while its controls live.
SearchDialog::SearchDialog(HWND owner, std::string fileListPath, Language language, const Warning& warning)
    : Form(SearchDialogLayout(owner)),
      fileListPath_(std::move(fileListPath)),
      language_(language),
      warning_(warning),
      panel_(*this, ui::Bounds(0, 0, 496, 90), {}),
      prompt_(panel_, ui::Bounds(8, 8, 299, 13), {.font = DialogFont, .sizing = ui::Label::Sizing::FitText}),
      path_(panel_, ui::Bounds(8, 24, 481, 21), {.font = Font(), .onButtonClick = [this] { BrowseForFileList(); }}),
      ok_(panel_, ui::Bounds(324, 57, 75, 25),
          {.font = Font(),
           .caption = L"Ok",
           .role = ui::Button::Role::Default,
           .onClick = [this] { ConfirmIfFileListFound(); }}),
      cancel_(panel_, ui::Bounds(412, 57, 75, 25),
              {.font = Font(),
               .caption = WideText(language, TextId::Cancel),
               .role = ui::Button::Role::Cancel,
               .modalResult = ui::ModalResult::Cancel}) {
  SetText(WideText(language, TextId::SearchCaption));
  prompt_.SetCaption(FormatText(WideText(language, TextId::SearchPrompt), {L"Index.htm"}));
  const std::wstring fileListName = WideFromUtf8(FileListName);
  openDialog_.SetFilter(FormatText(L"%s|%s", {WideText(language, TextId::FileListDescription), fileListName}));
  openDialog_.SetFileName(fileListName);
}

// A relative entry is resolved against the current directory at the moment of this call, so that
// directory must not change between OK and here.
std::string SearchDialog::ConfirmedDirectory() const { return FullPath(DirectoryPart(fileListPath_)); }

std::string SearchDialog::PathText() const { return Utf8FromWide(path_.Text()); }

void SearchDialog::SetPathText(const std::string& path) { path_.SetText(WideFromUtf8(path)); }

void SearchDialog::OnShow() {
  // The dialog is not on screen yet: the user reads the warning first.
  warning_.Show(LocalText(language_, TextId::DataDirectoryNotFound));
  SetPathText(RemoveTrailingBackslash(DirectoryPart(fileListPath_)));
  SetActiveControl(path_.EditHandle());
}

void SearchDialog::BrowseForFileList() {
  openDialog_.SetInitialDir(WideFromUtf8(RemoveTrailingBackslash(PathText())));
  // Without a chosen file the field keeps what was typed; otherwise the file's name is dropped and
  // its directory shown.
  if (const auto chosen = openDialog_.Execute(Handle()))
    SetPathText(RemoveTrailingBackslash(DirectoryPart(Utf8FromWide(*chosen))));
}

void SearchDialog::ConfirmIfFileListFound() {
  fileListPath_ = AddTrailingBackslash(PathText()) + FileListName;
  if (FileExists(fileListPath_)) {
    SetModalResult(ui::ModalResult::Ok);
    return;
  }
  // Showing again warns while the dialog is hidden, then resets the field
  // to the directory just entered.
  Hide();
  Show();
}

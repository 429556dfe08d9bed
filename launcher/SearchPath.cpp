/*
 * Asks for a directory and accepts it when the file list is found inside. The caller puts the
 * first path to try in FileListPath, and FormShow turns it into the directory shown in the field.
 * OK writes the entered directory back into FileListPath, so the same member carries the value for
 * the disk check, for the next showing after a miss, and for ConfirmedDirectory after a hit.
 */
#include "SearchPath.h"

#include "AtlasDirectory.h"
#include "PathUtils.h"
#include "TextConversion.h"
#include "uCheckComponents.h"
#include "uLocalization.h"

namespace {

constexpr TextId TextCaption = 34;
constexpr TextId TextPrompt = 35;
constexpr TextId TextCancel = 36;
constexpr TextId TextFilterDescription = 38;
constexpr TextId TextDirectoryNotFound = 39;

// RECT holds edges, not sizes: the field's 8, 24, 481, 21 becomes left 8, top 24, right 489,
// bottom 45.
constexpr RECT Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// For texts that go to the wide controls; FormShow hands its warning text to TMsg::Warn without
// this conversion.
std::wstring LocalText(TextId id) { return WideFromCp1251(GetLocalText(id)); }

const ui::FontSpec DialogFont{L"MS Sans Serif", 11};

ui::FormLayout SearchPathLayout(HWND owner) {
  return {.className = L"TfrmSearchPath",
          .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
          .exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
          .size = {496, 90},
          .sizeIsClient = true,
          .owner = owner,
          .font = DialogFont};
}

}  // namespace

TfrmSearchPath::TfrmSearchPath(HWND owner)
    : Form(SearchPathLayout(owner)),
      Panel1(*this, Bounds(0, 0, 496, 90), {}),
      lblMsg(Panel1, Bounds(8, 8, 299, 13),
             {.font = DialogFont, .sizing = ui::Label::Sizing::FitText}),
      dePath(Panel1, Bounds(8, 24, 481, 21), Font(), [this] { dePathButtonClick(); }),
      btnOk(Panel1, Bounds(324, 57, 75, 25), Font(), L"Ok",
            {.role = ui::Button::Role::Default, .onClick = [this] { btnOkClick(); }}),
      btnCancel(Panel1, Bounds(412, 57, 75, 25), Font(), L"",
                {.role = ui::Button::Role::Cancel, .modalResult = ui::mrCancel}) {
  // Called from the constructor's body, when every control exists and can take its text. The
  // Cancel button is built with an empty caption and gets its words here.
  FormCreate();
}

// The file name is cut off before the path is made absolute, so the result keeps its trailing
// backslash.
std::string TfrmSearchPath::ConfirmedDirectory() const { return FullPath(DirectoryPart(FileListPath)); }

std::string TfrmSearchPath::PathText() const { return Utf8FromWide(dePath.Text()); }

void TfrmSearchPath::SetPathText(const std::string& path) { dePath.SetText(WideFromUtf8(path)); }

void TfrmSearchPath::FormCreate() {
  SetText(LocalText(TextCaption));
  lblMsg.SetCaption(FormatWarning(LocalText(TextPrompt), {L"Index.htm"}));
  btnCancel.SetText(LocalText(TextCancel));
  // The arguments fill the two %s in turn, giving the description, a bar and then the exact file
  // name as the pattern.
  OpenDialog.SetFilter(FormatWarning(L"%s|%s", {LocalText(TextFilterDescription), WideFromUtf8(FileListName)}));
  OpenDialog.SetFileName(WideFromUtf8(FileListName));
}

void TfrmSearchPath::FormShow() {
  // The dialog is not on screen yet: the user reads the warning first.
  TMsg::Warn(GetLocalText(TextDirectoryNotFound));
  // For a list in the root of the current drive, the directory part is a lone backslash and the
  // field becomes empty; OK turns an empty field into that backslash again.
  SetPathText(RemoveTrailingBackslash(DirectoryPart(FileListPath)));
  SetActiveControl(dePath.EditHandle());
}

void TfrmSearchPath::dePathButtonClick() {
  // The open dialog starts from the text in the field, which may not have been checked yet.
  OpenDialog.SetInitialDir(WideFromUtf8(RemoveTrailingBackslash(PathText())));
  if (const auto chosen = OpenDialog.Execute(Handle()))
    SetPathText(RemoveTrailingBackslash(DirectoryPart(Utf8FromWide(*chosen))));
}

void TfrmSearchPath::btnOkClick() {
  FileListPath = AddTrailingBackslash(PathText()) + FileListName;
  if (FileExists(FileListPath)) {
    SetModalResult(ui::mrOk);
    return;
  }
  // Showing again warns while the dialog is hidden, then resets the field
  // to the directory just entered.
  Hide();
  Show();
}

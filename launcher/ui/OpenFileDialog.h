#pragma once
// The system's open-file dialog.
#include <windows.h>

#include <optional>
#include <string>

namespace ui {

class OpenFileDialog {
 public:
  // "description|pattern", as many pairs as wanted.
  void SetFilter(const std::wstring& filter);
  void SetFileName(std::wstring name) { fileName_ = std::move(name); }
  void SetInitialDir(std::wstring dir) { initialDir_ = std::move(dir); }

  // The chosen full file name, or nothing when the user cancelled. The file
  // need not exist; the read-only box is hidden; the dialog can be resized.
  std::optional<std::wstring> Execute(HWND owner);

 private:
  std::wstring filter_;  // description NUL pattern NUL NUL
  std::wstring fileName_;
  std::wstring initialDir_;
};

}  // namespace ui

/*
 * Collects filter, file name and directory, then has Execute lend them to one blocking call of the
 * system dialog.
 */
#include "ui/OpenFileDialog.h"

#include <commdlg.h>

#include <algorithm>

namespace ui {

void OpenFileDialog::SetFilter(const std::wstring& filter) {
  filter_ = filter;
  std::replace(filter_.begin(), filter_.end(), L'|', L'\0');
  // The list ends at an empty string: "Text|*.txt" becomes Text NUL *.txt NUL NUL.
  filter_.append(2, L'\0');
}

std::optional<std::wstring> OpenFileDialog::Execute(HWND owner) {
  std::wstring buffer = fileName_;
  // The dialog writes the chosen path over the preset name, so the buffer leaves room for long
  // paths.
  buffer.resize(std::max<size_t>(buffer.size() + 1, 32 * 1024), L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  buffer.resize(wcslen(buffer.c_str()));
  return buffer;
}

}  // namespace ui

#pragma once
// Owns the handle of a control of a system window class (button, edit).
#include <windows.h>

#include <string>

namespace ui {

class ChildControl {
 public:
  ChildControl(const ChildControl&) = delete;
  ChildControl& operator=(const ChildControl&) = delete;
  ~ChildControl() { DestroyWindow(handle_); }

  ChildControl(const wchar_t* className, DWORD style, const RECT& bounds, HWND parent, int id, HFONT font);

  HWND Handle() const { return handle_; }
  std::wstring Text() const;
  void SetText(const std::wstring& text);

 private:
  HWND handle_;
};

}  // namespace ui

/*
 * Creates a visible child window of a system class and passes its text through to that window.
 */
#include "ui/ChildControl.h"

#include "ui/Window.h"

namespace ui {

// The bounds are edges, while the window takes a size: left 10 and right 90 give a width of 80.
ChildControl::ChildControl(const wchar_t* className, DWORD style, const RECT& bounds, HWND parent, int id, HFONT font)
    : handle_(CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
                              bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr)) {
  // The control does not take ownership of the font, which must outlive its use here.
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

std::wstring ChildControl::Text() const { return TextOfWindow(handle_); }

void ChildControl::SetText(const std::wstring& text) { SetWindowTextW(handle_, text.c_str()); }

}  // namespace ui

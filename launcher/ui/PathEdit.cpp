#include "ui/PathEdit.h"

#include "ui/Window.h"

namespace ui {
namespace {

constexpr wchar_t kPathEditProperty[] = L"NivraPathEdit";
constexpr int kButtonWidth = 19;

bool IsAltDown(UINT message, WPARAM wParam, LPARAM lParam) {
  constexpr LPARAM kAltHeld = 1 << 29;
  return message == WM_SYSKEYDOWN && wParam == VK_DOWN && (lParam & kAltHeld);
}

}  // namespace

PathEdit::PathEdit(Window& parent, const RECT& bounds, HFONT font, std::function<void()> onButtonClick)
    : ChildControl(L"EDIT", WS_TABSTOP | WS_BORDER | WS_CLIPCHILDREN | ES_AUTOHSCROLL, bounds, parent.Handle(), 0,
                   font),
      onButtonClick_(std::move(onButtonClick)) {
  RECT client;
  GetClientRect(Handle(), &client);
  button_ = CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, client.right - kButtonWidth,
                            0, kButtonWidth, client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Typed text must stop short of the button.
  SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kButtonWidth + 2));
  SetPropW(Handle(), kPathEditProperty, this);
  editProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PathEdit::EditProcedure)));
}

LRESULT CALLBACK PathEdit::EditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<PathEdit*>(GetPropW(handle, kPathEditProperty));
  const WNDPROC original = self->editProcedure_;
  if (message == WM_NCDESTROY) {
    RemovePropW(handle, kPathEditProperty);
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  } else if ((message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == self->button_ &&
              HIWORD(wParam) == BN_CLICKED) ||
             IsAltDown(message, wParam, lParam)) {
    self->onButtonClick_();
    return 0;
  }
  return CallWindowProcW(original, handle, message, wParam, lParam);
}

}  // namespace ui

/*
 * Builds an edit and a button inside one framed window and turns both of their triggers into the
 * same callback. A button click arrives as WM_COMMAND in HandleMessage, while Alt+Down goes to the
 * edit itself, so the edit is subclassed and EditProcedure sees its messages first. That procedure
 * finds its object through a window property, and passes on what it does not consume to the edit's
 * previous procedure.
 */
#include "ui/PathEdit.h"

namespace ui {
namespace {

constexpr wchar_t kPathEditProperty[] = L"NivraPathEdit";
constexpr int kButtonWidth = 19;

// Bit 29 of lParam tells that Alt is held; a WM_SYSKEYDOWN can also come without it, when no
// window has the focus.
bool IsAltDown(UINT message, WPARAM wParam, LPARAM lParam) {
  constexpr LPARAM kAltHeld = 1 << 29;
  return message == WM_SYSKEYDOWN && wParam == VK_DOWN && (lParam & kAltHeld);
}

}  // namespace

// The sunken frame is ours; inside it lie a borderless edit and the button,
// side by side, so neither paints over the other.
PathEdit::PathEdit(Window& parent, const RECT& bounds, Args args) : onButtonClick_(std::move(args.onButtonClick)) {
  CreateHandle({L"NivraPathEdit", IDC_IBEAM}, WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE, bounds,
               parent.Handle());
  RECT client;
  // Measured after creation because the sunken edge takes space from the bounds. With a client 200
  // wide, the edit spans 0 to 181 and the button 181 to 200.
  GetClientRect(Handle(), &client);
  edit_ =
      std::make_unique<ChildControl>(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL,
                                     RECT{0, 0, client.right - kButtonWidth, client.bottom}, Handle(), 0, args.font);
  button_ = std::make_unique<ChildControl>(L"BUTTON", BS_PUSHBUTTON,
                                           RECT{client.right - kButtonWidth, 0, client.right, client.bottom}, Handle(),
                                           0, args.font);
  button_->SetText(L"...");
  // The property must be set before the procedure is swapped, as EditProcedure uses it without a
  // null check from its first message.
  SetPropW(edit_->Handle(), kPathEditProperty, this);
  editProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PathEdit::EditProcedure)));
}

std::wstring PathEdit::Text() const { return edit_->Text(); }

void PathEdit::SetText(const std::wstring& text) { edit_->SetText(text); }

LRESULT PathEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == button_->Handle() && HIWORD(wParam) == BN_CLICKED) {
    onButtonClick_();
    return 0;
  }
  return Window::HandleMessage(message, wParam, lParam);
}

LRESULT CALLBACK PathEdit::EditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<PathEdit*>(GetPropW(handle, kPathEditProperty));
  const WNDPROC original = self->editProcedure_;
  // The last message undoes the subclassing, then still reaches the previous procedure below
  // through the copy taken above.
  if (message == WM_NCDESTROY) {
    RemovePropW(handle, kPathEditProperty);
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  } else if (IsAltDown(message, wParam, lParam)) {
    self->onButtonClick_();
    return 0;
  } else if (message == WM_SETFOCUS) {
    // Typing replaces the preset directory rather than adding to it.
    const LRESULT result = CallWindowProcW(original, handle, message, wParam, lParam);
    // The range 0 to -1 selects the whole text, after the edit has done its own focus handling.
    SendMessageW(handle, EM_SETSEL, 0, -1);
    return result;
  }
  return CallWindowProcW(original, handle, message, wParam, lParam);
}

}  // namespace ui

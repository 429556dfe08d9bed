/*
 * Wraps a system push button and links its window handle back to the object through a window
 * property. A form finds the button by that property and calls Click.
 */
#include "ui/Button.h"

#include "ui/Form.h"

namespace ui {
namespace {

constexpr wchar_t kButtonProperty[] = L"NivraButton";

// The dialog manager turns Enter and Esc into these command ids.
int IdForRole(Button::Role role) {
  switch (role) {
    case Button::Role::Default:
      return IDOK;
    case Button::Role::Cancel:
      return IDCANCEL;
    case Button::Role::Normal:
      break;
  }
  // Normal buttons share this id, so they must be told apart by handle.
  return 100;
}

}  // namespace

Button::Button(Window& parent, const RECT& bounds, Args args)
    : ChildControl(L"BUTTON", WS_TABSTOP | (args.role == Role::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), bounds,
                   parent.Handle(), IdForRole(args.role), args.font),
      modalResult_(args.modalResult),
      onClick_(std::move(args.onClick)) {
  SetText(args.caption);
  SetPropW(Handle(), kButtonProperty, this);
}

// Runs before the base destructor destroys the window, while the handle is still valid.
Button::~Button() { RemovePropW(Handle(), kButtonProperty); }

Button* Button::FromHandle(HWND handle) { return static_cast<Button*>(GetPropW(handle, kButtonProperty)); }

void Button::Click() {
  // The result is set before the handler runs, so a handler can still replace it.
  if (modalResult_ != ModalResult::None) {
    if (Form* form = Form::FromHandle(GetAncestor(Handle(), GA_ROOT))) form->SetModalResult(modalResult_);
  }
  if (onClick_) onClick_();
}

}  // namespace ui

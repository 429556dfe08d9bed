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
  return 100;
}

}  // namespace

Button::Button(Window& parent, const RECT& bounds, HFONT font, const std::wstring& caption, Setup setup)
    : ChildControl(L"BUTTON", WS_TABSTOP | (setup.role == Role::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), bounds,
                   parent.Handle(), IdForRole(setup.role), font),
      setup_(std::move(setup)) {
  SetText(caption);
  SetPropW(Handle(), kButtonProperty, this);
}

Button::~Button() { RemovePropW(Handle(), kButtonProperty); }

Button* Button::FromHandle(HWND handle) { return static_cast<Button*>(GetPropW(handle, kButtonProperty)); }

void Button::Click() {
  if (setup_.modalResult != ModalResult::None) {
    if (Form* form = Form::FromHandle(GetAncestor(Handle(), GA_ROOT))) form->SetModalResult(setup_.modalResult);
  }
  if (setup_.onClick) setup_.onClick();
}

}  // namespace ui

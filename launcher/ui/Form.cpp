#include "ui/Form.h"

#include "ui/Button.h"
#include "ui/StartMonitor.h"

#include <utility>
#include <vector>

namespace ui {
namespace {

// Centred on the monitor the user started the launcher on; a maximised
// form is maximised there as well.
RECT CentredOnStartMonitor(const FormLayout& layout) {
  RECT outer{0, 0, layout.size.cx, layout.size.cy};
  if (layout.sizeIsClient) AdjustWindowRectEx(&outer, layout.style, FALSE, layout.exStyle);
  const ScreenRect placed = CentredIn(StartMonitorWorkArea(), outer.right - outer.left, outer.bottom - outer.top);
  return {placed.left, placed.top, placed.right, placed.bottom};
}

struct ButtonSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchButtonId(HWND child, LPARAM state) {
  auto* search = reinterpret_cast<ButtonSearch*>(state);
  if (GetDlgCtrlID(child) != search->id || !Button::FromHandle(child)) return TRUE;
  search->found = child;
  return FALSE;
}

// The dialog manager sends Enter and Esc commands without the control.
HWND FindButtonById(HWND root, int id) {
  ButtonSearch search{id, nullptr};
  EnumChildWindows(root, MatchButtonId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Disables the thread's other enabled, visible top-level windows for one
// modal showing, and enables them again afterwards.
class OtherWindowsDisabled {
 public:
  explicit OtherWindowsDisabled(HWND modal) : modal_(modal) {
    EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::Disable, reinterpret_cast<LPARAM>(this));
  }
  ~OtherWindowsDisabled() {
    for (HWND window : disabled_) EnableWindow(window, TRUE);
  }
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  static BOOL CALLBACK Disable(HWND window, LPARAM state) {
    auto* self = reinterpret_cast<OtherWindowsDisabled*>(state);
    if (window != self->modal_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      self->disabled_.push_back(window);
    }
    return TRUE;
  }

  HWND modal_;
  std::vector<HWND> disabled_;
};

// The caption, the taskbar and Alt+Tab show the window's own icon.
void SetIcon(HWND window, LPCWSTR icon) {
  for (const auto& [kind, sizeMetric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
    const int size = GetSystemMetrics(sizeMetric);
    const auto loaded =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), icon, IMAGE_ICON, size, size, LR_SHARED));
    SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(loaded));
  }
}

}  // namespace

Form::Form(const FormLayout& layout) : showCommand_(layout.showCommand) {
  if (layout.font) font_ = CreateFontFrom(*layout.font);
  CreateHandle({layout.className, layout.cursor}, layout.exStyle, layout.style, CentredOnStartMonitor(layout),
               layout.owner);
  if (layout.icon) SetIcon(Handle(), layout.icon);
}

Form* Form::FromHandle(HWND handle) { return dynamic_cast<Form*>(Window::FromHandle(handle)); }

void Form::Show() {
  OnShow();
  ShowWindow(Handle(), showCommand_);
  if (activeControl_) SetFocus(activeControl_);
}

void Form::Hide() { ShowWindow(Handle(), SW_HIDE); }

ModalResult Form::ShowModal() {
  OtherWindowsDisabled others(Handle());
  modal_ = true;
  modalResult_ = ModalResult::None;
  Show();
  MSG msg;
  while (modalResult_ == ModalResult::None) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      // A quit request belongs to the outer loop; this question is cancelled.
      PostQuitMessage(static_cast<int>(msg.wParam));
      modalResult_ = ModalResult::Cancel;
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && PressForEnter(msg.hwnd)) continue;
    if (!IsDialogMessageW(Handle(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  Hide();
  modal_ = false;
  return modalResult_;
}

void Form::SetModalResult(ModalResult result) {
  modalResult_ = result;
  // A click sent from elsewhere does not wake GetMessage: wake it.
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

void Form::SetActiveControl(HWND control) {
  activeControl_ = control;
  if (IsWindowVisible(Handle())) SetFocus(control);
}

// Enter presses the push button that has the focus (on Cancel it cancels);
// anywhere else in the form it presses the default button. A press is the
// notification a click sends.
bool Form::PressForEnter(HWND target) {
  if (target != Handle() && !IsChild(Handle(), target)) return false;
  const LRESULT code = SendMessageW(target, WM_GETDLGCODE, 0, 0);
  HWND button = code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON) ? target : FindButtonById(Handle(), IDOK);
  if (!button) return false;
  SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  return true;
}

// As a dialog box does: the window inside the form that had the focus when
// the form lost the activation (Alt+Tab, another program, the open-file
// dialog, a warning box) gets it back when the form is activated again.
// False when there is none and the default handling focuses the form.
bool Form::GiveBackFocus(WPARAM activation) {
  if (LOWORD(activation) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    focusWhenDeactivated_ = focus && IsChild(Handle(), focus) ? focus : nullptr;
    return false;
  }
  const bool minimised = HIWORD(activation) != 0;
  if (minimised || !focusWhenDeactivated_ || !IsChild(Handle(), focusWhenDeactivated_)) return false;
  SetFocus(focusWhenDeactivated_);
  return true;
}

void Form::Command(int id, HWND control) {
  if (!control) control = FindButtonById(Handle(), id);
  if (Button* button = Button::FromHandle(control)) {
    button->Click();
  } else if (id == IDCANCEL && modal_) {
    SetModalResult(ModalResult::Cancel);
  }
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_SETCURSOR:
      // Over the form and its panels the form's cursor shows; system
      // controls keep their own.
      if (LOWORD(lParam) == HTCLIENT && Window::FromHandle(reinterpret_cast<HWND>(wParam))) {
        SetCursor(reinterpret_cast<HCURSOR>(GetClassLongPtrW(Handle(), GCLP_HCURSOR)));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (GiveBackFocus(wParam)) return 0;
      break;
    case WM_CLOSE:
      if (modal_) {
        SetModalResult(ModalResult::Cancel);
      } else {
        Hide();
      }
      return 0;
  }
  return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace ui

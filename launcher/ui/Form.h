#pragma once
// A top-level window with the steps of a form: the derived class creates its
// controls in its constructor; OnShow runs each time before it becomes
// visible. Closing a form that is not shown modally hides it; a main form
// that ends the program on closing says so in its own message handling.
#include "ui/Font.h"
#include "ui/ModalResult.h"
#include "ui/Window.h"

#include <optional>
#include <string>

namespace ui {

struct FormLayout {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle = 0;
  SIZE size{};                // outer size, or client size when sizeIsClient
  bool sizeIsClient = false;  // positions are centred on the user's monitor
  HWND owner = nullptr;
  int showCommand = SW_SHOW;
  LPCWSTR cursor = IDC_ARROW;
  LPCWSTR icon = nullptr;                       // the program's icon resource, or the system's default
  std::optional<FontSpec> font = std::nullopt;  // for the form's windowed controls
};

class Form : public Window {
 public:
  static Form* FromHandle(HWND handle);

  void Show();
  void Hide();
  // Shows the form with the thread's other windows disabled and returns its
  // modal result once one is set.
  ModalResult ShowModal();
  void SetModalResult(ModalResult result);
  // The control that gets the keyboard focus when the form appears.
  void SetActiveControl(HWND control);
  HFONT Font() const { return font_.get(); }
  // Offered every message of the message loop (RunMessageLoop) before it
  // is dispatched; true when the form has taken it.
  virtual bool PreTranslateMessage(MSG&) { return false; }

 protected:
  explicit Form(const FormLayout& layout);
  virtual void OnShow() {}
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Command(int id, HWND control);
  bool PressForEnter(HWND target);
  bool GiveBackFocus(WPARAM activation);

  int showCommand_;
  FontHandle font_;
  HWND activeControl_ = nullptr;
  HWND focusWhenDeactivated_ = nullptr;
  bool modal_ = false;
  ModalResult modalResult_ = ModalResult::None;
};

}  // namespace ui

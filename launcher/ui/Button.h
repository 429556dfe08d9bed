#pragma once
// A push button. The default button answers Enter anywhere in its form, the
// cancel button Esc; a button with a modal result closes a modal form.
#include "ui/ChildControl.h"
#include "ui/ModalResult.h"
#include "ui/Window.h"

#include <functional>
#include <string>

namespace ui {

class Button : public ChildControl {
 public:
  enum class Role { Normal, Default, Cancel };
  struct Args {
    HFONT font = nullptr;
    std::wstring caption;
    Role role = Role::Normal;
    ModalResult modalResult = ModalResult::None;
    std::function<void()> onClick = nullptr;
  };

  Button(Window& parent, const RECT& bounds, Args args);
  ~Button();

  // The button whose handle this is, or null.
  static Button* FromHandle(HWND handle);
  void Click();

 private:
  ModalResult modalResult_;
  std::function<void()> onClick_;
};

}  // namespace ui

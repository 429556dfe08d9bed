#pragma once
// A one-line edit field with a small ellipsis button inside its right end.
// The button and Alt+Down in the field both run the button handler.
#include "ui/ChildControl.h"

#include <functional>

namespace ui {

class PathEdit : public ChildControl {
public:
  PathEdit(Window& parent, const RECT& bounds, HFONT font, std::function<void()> onButtonClick);

  HWND ButtonHandle() const { return button_; }

private:
  static LRESULT CALLBACK EditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onButtonClick_;
  HWND button_;
  WNDPROC editProcedure_;
};

}  // namespace ui

#pragma once
// A one-line edit field with a small ellipsis button inside its right end.
// The button and Alt+Down in the field both run the button handler.
#include "ui/ChildControl.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class PathEdit : public Window {
 public:
  struct Args {
    HFONT font = nullptr;
    std::function<void()> onButtonClick;
  };

  PathEdit(Window& parent, const RECT& bounds, Args args);

  HWND EditHandle() const { return edit_->Handle(); }
  std::wstring Text() const;
  void SetText(const std::wstring& text);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static LRESULT CALLBACK EditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onButtonClick_;
  std::unique_ptr<ChildControl> edit_;
  std::unique_ptr<ChildControl> button_;
  WNDPROC editProcedure_ = nullptr;
};

}  // namespace ui

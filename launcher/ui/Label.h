#pragma once
// Text drawn with a transparent background by the parent window.
#include "ui/Font.h"
#include "ui/GraphicControl.h"

#include <string>

namespace ui {

class Label : public GraphicControl {
 public:
  enum class Sizing { Fixed, FitText };
  struct Style {
    FontSpec font;
    COLORREF color = RGB(0, 0, 0);
    UINT alignment = DT_LEFT;  // DT_LEFT or DT_CENTER
    bool wordWrap = false;
    Sizing sizing = Sizing::Fixed;
  };

  Label(Window& parent, const RECT& bounds, const Style& style, std::wstring text = {});

  void SetCaption(std::wstring text);
  void Paint(HDC dc) const override;

 private:
  UINT DrawFlags() const;
  void FitToText();

  Style style_;
  FontHandle font_;
  std::wstring text_;
};

}  // namespace ui

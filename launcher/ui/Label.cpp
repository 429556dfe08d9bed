/*
 * Draws text straight onto the parent's surface, with measuring and painting sharing one set of
 * flags so that fitted bounds match the output.
 */
#include "ui/Label.h"

namespace ui {

Label::Label(Window& parent, const RECT& bounds, const Style& style, std::wstring text)
    : GraphicControl(parent, bounds), style_(style), font_(CreateFontFrom(style.font)) {
  SetCaption(std::move(text));
}

void Label::SetCaption(std::wstring text) {
  text_ = std::move(text);
  if (style_.sizing == Sizing::FitText) FitToText();
  InvalidateRect(Parent().Handle(), &Bounds(), TRUE);
}

UINT Label::DrawFlags() const {
  // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
  return style_.alignment | DT_NOPREFIX | DT_EXPANDTABS | (style_.wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

void Label::FitToText() {
  HDC dc = GetDC(Parent().Handle());
  // The current bounds fix the top left corner and, with word wrap, the width at which lines
  // break.
  RECT measured = Bounds();
  {
    SelectedObject font(dc, font_.get());
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measured, DrawFlags() | DT_CALCRECT);
  }
  ReleaseDC(Parent().Handle(), dc);
  SetBounds(measured);
}

void Label::Paint(HDC dc) const {
  SelectedObject font(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, style_.color);
  RECT area = Bounds();
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &area, DrawFlags());
}

}  // namespace ui

#pragma once
// A bitmap resource drawn unscaled from the control's top-left corner; what
// exceeds the control is cut off.
#include "ui/GdiObject.h"
#include "ui/GraphicControl.h"

namespace ui {

class Picture : public GraphicControl {
 public:
  Picture(Window& parent, const RECT& bounds, int bitmapResourceId);
  void Paint(HDC dc) const override;

 private:
  BitmapHandle bitmap_;
};

}  // namespace ui

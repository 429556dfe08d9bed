#pragma once
// A control without a window of its own: its parent paints it, so it can
// lie transparently over a picture.
#include "ui/Window.h"

namespace ui {

class GraphicControl {
 public:
  GraphicControl(Window& parent, const RECT& bounds) : parent_(parent), bounds_(bounds) { parent.AddGraphic(*this); }
  GraphicControl(const GraphicControl&) = delete;
  GraphicControl& operator=(const GraphicControl&) = delete;
  virtual ~GraphicControl() = default;

  virtual void Paint(HDC dc) const = 0;
  const RECT& Bounds() const { return bounds_; }

 protected:
  void SetBounds(const RECT& bounds) {
    bounds_ = bounds;
    InvalidateRect(parent_.Handle(), nullptr, TRUE);
  }
  Window& Parent() const { return parent_; }

 private:
  Window& parent_;
  RECT bounds_;
};

}  // namespace ui

#pragma once
// A child container with optional bevels; it paints its graphic controls and
// passes its controls' commands up to the form.
#include "ui/Window.h"

namespace ui {

class Panel : public Window {
 public:
  enum class Bevel { None, Raised, Lowered };
  struct Style {
    Bevel outer = Bevel::None;
    Bevel inner = Bevel::None;
  };

  Panel(Window& parent, const RECT& bounds, const Style& style);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  Style style_;
};

}  // namespace ui

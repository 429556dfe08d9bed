#include "ui/Panel.h"

namespace ui {
namespace {

// Each bevel is two pixels, drawn as a two-line edge.
void DrawBevel(HDC dc, RECT& area, Panel::Bevel bevel) {
  if (bevel == Panel::Bevel::None) return;
  DrawEdge(dc, &area, bevel == Panel::Bevel::Raised ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

}  // namespace

Panel::Panel(Window& parent, const RECT& bounds, const Style& style) : style_(style) {
  // Control-parent: dialog keyboard navigation reaches the controls inside.
  CreateHandle({L"NivraPanel", nullptr}, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, bounds,
               parent.Handle());
}

void Panel::Paint(HDC dc, const RECT& client) {
  RECT inside = client;
  DrawBevel(dc, inside, style_.outer);
  DrawBevel(dc, inside, style_.inner);
  Window::Paint(dc, client);
}

}  // namespace ui

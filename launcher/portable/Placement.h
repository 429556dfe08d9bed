#pragma once
// Where a window opens among the monitors of the desktop: on the monitor at
// a point (the one holding it, else the nearest), centred in its work area.
// Plain arithmetic, without the platform, so that it builds natively too.
#include <span>

namespace ui {

struct ScreenRect {
  int left, top, right, bottom;
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
  int x, y;
};

struct MonitorArea {
  ScreenRect bounds;
  ScreenRect workArea;  // without the taskbar and docked bars
};

// The monitor that holds `point`, else the one nearest to it; `monitors`
// holds at least one.
const MonitorArea& MonitorAt(std::span<const MonitorArea> monitors, ScreenPoint point);

// A window of that outer size centred in `workArea`; where it is larger, it
// starts at the work area's left or top edge, so its caption stays reachable.
ScreenRect CentredIn(const ScreenRect& workArea, int width, int height);

}  // namespace ui

/*
 * Picks a monitor for a point and centres a window in a work area, using half-open rectangles
 * whose right and bottom edges lie outside.
 */
#include "portable/Placement.h"

#include <algorithm>
#include <cstdint>

namespace ui {
namespace {

bool Holds(const ScreenRect& rect, ScreenPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

std::int64_t SquaredDistance(const ScreenRect& rect, ScreenPoint point) {
  // The + 1 follows from the exclusive right edge: with right = 1920, a point at x = 1920 is one
  // pixel away, not zero. The squares are computed in 64 bits because they can exceed an int.
  const std::int64_t dx = point.x < rect.left     ? rect.left - point.x
                          : point.x >= rect.right ? point.x - rect.right + 1
                                                  : 0;
  const std::int64_t dy = point.y < rect.top       ? rect.top - point.y
                          : point.y >= rect.bottom ? point.y - rect.bottom + 1
                                                   : 0;
  return dx * dx + dy * dy;
}

// With low 0 and high 1000, size 400 starts at 300; size 1200 would give -100, which max raises to
// 0.
int CentredStart(int low, int high, int size) { return std::max(low, low + (high - low - size) / 2); }

}  // namespace

const MonitorArea& MonitorAt(std::span<const MonitorArea> monitors, ScreenPoint point) {
  for (const MonitorArea& monitor : monitors)
    if (Holds(monitor.bounds, point)) return monitor;
  // Equal distances go to the earlier monitor. An empty span would dereference its end. The
  // returned reference points into the caller's array.
  return *std::ranges::min_element(
      monitors, {}, [point](const MonitorArea& monitor) { return SquaredDistance(monitor.bounds, point); });
}

ScreenRect CentredIn(const ScreenRect& workArea, int width, int height) {
  const int left = CentredStart(workArea.left, workArea.right, width);
  const int top = CentredStart(workArea.top, workArea.bottom, height);
  return {left, top, left + width, top + height};
}

}  // namespace ui

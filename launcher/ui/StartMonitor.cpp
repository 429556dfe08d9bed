/*
 * Works out once which monitor's work area the windows should open on. The start information is
 * tried first, then the monitors are enumerated and matched against a start point, and the
 * system's default work area is the last resort.
 */
#include "ui/StartMonitor.h"

#include <windows.h>

#include <vector>

namespace ui {
namespace {

// STARTF_USEMONITOR, which mingw-w64 does not declare: hStdOutput is then
// the monitor.
constexpr DWORD StartedOnMonitor = 0x400;

ScreenRect ToScreenRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Called once per monitor, with the vector passed through the list parameter; one whose
// information cannot be read is skipped, and TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(
        {ToScreenRect(info.rcMonitor), ToScreenRect(info.rcWork)});
  return TRUE;
}

ScreenPoint StartPoint(const STARTUPINFOW& startup) {
  // The fields are unsigned, so the cast restores negative positions left of or above the primary
  // monitor: 0xFFFFFF00 becomes -256.
  if (startup.dwFlags & STARTF_USEPOSITION) return {static_cast<int>(startup.dwX), static_cast<int>(startup.dwY)};
  POINT cursor{};
  GetCursorPos(&cursor);
  return {cursor.x, cursor.y};
}

ScreenRect FindStartMonitorWorkArea() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  MONITORINFO named{};
  named.cbSize = sizeof named;
  // If the handle names no monitor, the query fails and the search goes on below.
  if ((startup.dwFlags & StartedOnMonitor) && GetMonitorInfoW(static_cast<HMONITOR>(startup.hStdOutput), &named))
    return ToScreenRect(named.rcWork);
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (!monitors.empty()) return MonitorAt(monitors, StartPoint(startup)).workArea;
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  return ToScreenRect(workArea);
}

}  // namespace

const ScreenRect& StartMonitorWorkArea() {
  static const ScreenRect workArea = FindStartMonitorWorkArea();
  return workArea;
}

}  // namespace ui

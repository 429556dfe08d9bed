#pragma once
// The monitor the user started the program on, where its windows open.
#include "portable/Placement.h"

namespace ui {

// The work area of the monitor that the program's start information names
// (the shell passes the monitor of the taskbar or shortcut used), else of
// the monitor at the start position it gives, else of the one under the
// cursor. Taken at the first call and kept for the program's life.
const ScreenRect& StartMonitorWorkArea();

}  // namespace ui

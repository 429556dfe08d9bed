#pragma once
// The program's icon, in NIVRAAtlas.rc: the first icon group, so Explorer
// shows it; the main window and the search dialog carry it too.
#define IDI_PROGRAM 1

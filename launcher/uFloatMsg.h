#pragma once
// The two messages that tell the atlas's floating windows to hide and show
// with the launcher. Any program that registers the same names gets the same
// numbers; they are registered when the program starts, Minimize first.
#include <windows.h>

extern const UINT MsgFloatMinimize;
extern const UINT MsgFloatRestore;

// Posts the message (wParam 0, lParam 0) to every top-level window of the
// desktop, other programs' included; a failed post does not stop the rest.
void PostToAllTopLevelWindows(UINT message);

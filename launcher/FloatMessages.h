#pragma once
// The two messages that tell the atlas's floating windows to hide and show
// with the launcher.
#include <windows.h>

// The registered names, "NIVRAAtlasFloatMessageMinimize" and
// "NIVRAAtlasFloatMessageRestore", are a contract: any program that registers
// the same names gets the same numbers, and the atlas's floating windows do.
struct FloatMessages {
  UINT minimize;
  UINT restore;
};

// Registers both names, Minimize first; done once when the program starts.
FloatMessages RegisterFloatMessages();

// Posts the message (wParam 0, lParam 0) to every top-level window of the
// desktop, other programs' included; a failed post does not stop the rest.
void PostToAllTopLevelWindows(UINT message);

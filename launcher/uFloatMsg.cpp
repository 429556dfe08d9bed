#include "uFloatMsg.h"

// Defined in this order in one unit, so they are registered in this order.
const UINT MsgFloatMinimize = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageMinimize");
const UINT MsgFloatRestore = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageRestore");

void PostToAllTopLevelWindows(UINT message) {
  EnumWindows(
      [](HWND window, LPARAM message) -> BOOL {
        PostMessageW(window, static_cast<UINT>(message), 0, 0);
        return TRUE;
      },
      static_cast<LPARAM>(message));
}

#include "uFloatMsg.h"

// Defined in this order in one unit, so they are registered in this order.
const UINT MsgFloatMinimize = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageMinimize");
const UINT MsgFloatRestore = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageRestore");

namespace {

// A window that cannot take the message does not stop the others.
BOOL CALLBACK PostAndGoOn(HWND window, LPARAM message) {
  PostMessageW(window, static_cast<UINT>(message), 0, 0);
  return TRUE;
}

}  // namespace

void PostToAllTopLevelWindows(UINT message) { EnumWindows(PostAndGoOn, static_cast<LPARAM>(message)); }

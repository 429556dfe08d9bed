#include "FloatMessages.h"

namespace {

// A window that cannot take the message does not stop the others.
BOOL CALLBACK PostAndGoOn(HWND window, LPARAM message) {
  PostMessageW(window, static_cast<UINT>(message), 0, 0);
  return TRUE;
}

}  // namespace

FloatMessages RegisterFloatMessages() {
  const UINT minimize = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageMinimize");
  const UINT restore = RegisterWindowMessageW(L"NIVRAAtlasFloatMessageRestore");
  return {minimize, restore};
}

void PostToAllTopLevelWindows(UINT message) { EnumWindows(PostAndGoOn, static_cast<LPARAM>(message)); }

/*
 * Runs until GetMessageW returns zero for WM_QUIT, skipping dispatch of messages the main form
 * consumes.
 */
#include "ui/MessageLoop.h"

namespace ui {

int RunMessageLoop(Form& mainForm) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (mainForm.PreTranslateMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace ui

/*
 * Runs the program's message loop, offering each message to the main form before normal dispatch.
 */
#include "ui/Application.h"

#include "AppTitle.h"
#include "ui/Form.h"

namespace ui {

TApplication Application;

void TApplication::SetTitle(const std::wstring& title) { SetApplicationTitle(title); }

void TApplication::Run(Form& mainForm) {
  mainForm_ = &mainForm;
  if (!terminated_) mainForm.Show();
  MSG msg;
  // Zero means WM_QUIT and -1 an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (mainForm.PreTranslateMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  mainForm_ = nullptr;
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

}  // namespace ui

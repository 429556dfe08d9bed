#pragma once
// The application object: its title, the main form, the message loop and
// termination requests.
#include <string>

namespace ui {

class Form;

class TApplication {
public:
  // Also the caption of every warning box and of the taskbar button.
  void SetTitle(const std::wstring& title);

  // Shows the main form, unless the end was requested already, then
  // processes messages until a termination request arrives.
  void Run(Form& mainForm);
  // The loop ends when control next returns to it.
  void Terminate();
  bool Terminated() const { return terminated_; }
  Form* MainForm() const { return mainForm_; }

private:
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication Application;

}  // namespace ui

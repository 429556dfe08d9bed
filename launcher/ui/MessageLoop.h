#pragma once
// The application's message loop.
#include "ui/Form.h"

namespace ui {

// Processes messages until a quit request arrives (the main form posts one
// when it is closed), offering each to the main form before it is
// dispatched; returns the quit request's exit code.
int RunMessageLoop(Form& mainForm);

}  // namespace ui

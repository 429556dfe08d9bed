#pragma once

namespace ui {

// How a modally shown form was closed.
enum class ModalResult { None = 0, Ok = 1, Cancel = 2 };

}  // namespace ui

#pragma once
// An ActiveX control created by class id and active in place as a child of
// a container window.
#include "ui/ComSupport.h"
#include "ui/OleControlSite.h"

#include <memory>

namespace ui {

class ActiveXControl {
 public:
  // Null when the control is not registered, cannot be created or refuses
  // in-place activation.
  static std::unique_ptr<ActiveXControl> Create(const CLSID& classId, HWND container);
  ~ActiveXControl();
  ActiveXControl(const ActiveXControl&) = delete;
  ActiveXControl& operator=(const ActiveXControl&) = delete;

  // Places the control's window; the container calls it on every resize.
  void SetBounds(const RECT& bounds);
  // Offers a keystroke to the control's active object; true when the
  // control has handled it, and it must not be dispatched.
  bool TranslateAccelerator(MSG& msg);
  // Activates the control's user interface and gives it the focus.
  void Focus();
  // The control's automation interface; null when it has none.
  IDispatch* Automation() const { return automation_.Get(); }

 private:
  explicit ActiveXControl(HWND container) : container_(container) {}

  HWND container_;
  ComPtr<IOleObject> object_;
  ComPtr<OleControlSite> site_;
  ComPtr<IDispatch> automation_;
};

}  // namespace ui

#pragma once
// An ActiveX control created by class id and active in place as a child of
// a container window.
#include "com/ComSupport.h"
#include "ui/OleControlSite.h"

#include <memory>

namespace ui {

class ActiveXControl {
 public:
  // Null when the control is not registered, cannot be created or refuses
  // in-place activation. The control lives in `site`'s container window;
  // Create takes over the site's reference.
  static std::unique_ptr<ActiveXControl> Create(const CLSID& classId, OleControlSite* site);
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
  // Tells the control's active object that the container's frame window was
  // activated or deactivated.
  void FrameWindowActivated(bool active);

 private:
  // The control's window, which has the focus while the control has it.
  HWND ControlWindow() const;

  ActiveXControl(HWND container, OleControlSite* site) : container_(container) { *site_.Put() = site; }

  HWND container_;
  com::ComPtr<IOleObject> object_;
  com::ComPtr<OleControlSite> site_;
  com::ComPtr<IDispatch> automation_;
};

}  // namespace ui

/*
 * Creates an in-process COM control, connects it to a site and activates it in the site's
 * container window. Keystrokes and frame activation go to the active object held by the site,
 * while placement and window lookup ask the control itself for IOleInPlaceObject. Create returns a
 * control only with object_ set, so the later calls use it unchecked.
 */
#include "ui/ActiveXControl.h"

namespace ui {

std::unique_ptr<ActiveXControl> ActiveXControl::Create(const CLSID& classId, OleControlSite* site) {
  const HWND container = site->Container();
  // Owns the site's reference from here on, so every failed return below releases it through the
  // destructor.
  std::unique_ptr<ActiveXControl> control(new ActiveXControl(container, site));
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, control->object_.PutVoid())))
    return nullptr;
  RECT client;
  GetClientRect(container, &client);
  IOleObject* object = control->object_.Get();
  // The client site must be set before the verb, because in-place activation negotiates with the
  // site.
  if (FAILED(object->SetClientSite(control->site_.Get())) ||
      FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, control->site_.Get(), 0, container, &client)))
    return nullptr;
  object->QueryInterface(IID_IDispatch, control->automation_.PutVoid());
  return control;
}

ActiveXControl::~ActiveXControl() {
  // Empty when CoCreateInstance failed: nothing was activated, and only the site reference is left
  // to release.
  if (!object_) return;
  com::ComPtr<IOleInPlaceObject> inPlace;
  if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid()))) inPlace->InPlaceDeactivate();
  // The site and the active object hold each other: the cycle ends here.
  site_->SetActiveObject(nullptr, nullptr);
  object_->Close(OLECLOSE_NOSAVE);
  object_->SetClientSite(nullptr);
}

bool ActiveXControl::TranslateAccelerator(MSG& msg) {
  IOleInPlaceActiveObject* active = site_->ActiveObject();
  // Only S_OK means the key was consumed; S_FALSE or an error lets the caller dispatch it.
  return active && active->TranslateAccelerator(&msg) == S_OK;
}

void ActiveXControl::Focus() {
  RECT client;
  GetClientRect(container_, &client);
  object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.Get(), 0, container_, &client);
  // A control that took the activation without the focus gets it here.
  const HWND window = ControlWindow();
  const HWND focus = GetFocus();
  // Focus already on a descendant, such as an edit field inside the control, is left where it is.
  if (window && focus != window && !IsChild(window, focus)) SetFocus(window);
}

HWND ActiveXControl::ControlWindow() const {
  com::ComPtr<IOleInPlaceObject> inPlace;
  HWND window = nullptr;
  if (FAILED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid())) || FAILED(inPlace->GetWindow(&window)))
    return nullptr;
  return window;
}

void ActiveXControl::FrameWindowActivated(bool active) {
  if (IOleInPlaceActiveObject* object = site_->ActiveObject()) object->OnFrameWindowActivate(active);
}

void ActiveXControl::SetBounds(const RECT& bounds) {
  com::ComPtr<IOleInPlaceObject> inPlace;
  if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid())))
    inPlace->SetObjectRects(&bounds, &bounds);
}

}  // namespace ui

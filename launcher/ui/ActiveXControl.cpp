#include "ui/ActiveXControl.h"

namespace ui {

std::unique_ptr<ActiveXControl> ActiveXControl::Create(const CLSID& classId, HWND container) {
  std::unique_ptr<ActiveXControl> control(new ActiveXControl);
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, control->object_.PutVoid())))
    return nullptr;
  *control->site_.Put() = new OleControlSite(container);
  RECT client;
  GetClientRect(container, &client);
  IOleObject* object = control->object_.Get();
  if (FAILED(object->SetClientSite(control->site_.Get())) ||
      FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, control->site_.Get(), 0, container, &client)))
    return nullptr;
  object->QueryInterface(IID_IDispatch, control->automation_.PutVoid());
  return control;
}

ActiveXControl::~ActiveXControl() {
  if (!object_) return;
  ComPtr<IOleInPlaceObject> inPlace;
  if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid()))) inPlace->InPlaceDeactivate();
  object_->Close(OLECLOSE_NOSAVE);
  object_->SetClientSite(nullptr);
}

void ActiveXControl::SetBounds(const RECT& bounds) {
  ComPtr<IOleInPlaceObject> inPlace;
  if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid())))
    inPlace->SetObjectRects(&bounds, &bounds);
}

}  // namespace ui

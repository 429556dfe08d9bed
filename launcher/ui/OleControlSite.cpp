/*
 * Answers a control's calls on its container wherever more than a fixed result is needed.
 * QueryInterface picks the base sub-object for the requested id and counts a reference, and
 * Release deletes the site when the count reaches zero. GetWindowContext names this same object as
 * the frame, so the control's later frame calls, SetActiveObject among them, come back here.
 */
#include "ui/OleControlSite.h"

namespace ui {

STDMETHODIMP OleControlSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // COM identity needs the same pointer for every IUnknown request, so it is tied to one base.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
    *object = static_cast<IOleInPlaceFrame*>(this);
  } else if (iid == IID_IOleControlSite) {
    *object = static_cast<IOleControlSite*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) OleControlSite::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) OleControlSite::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP OleControlSite::GetContainer(IOleContainer** container) {
  *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP OleControlSite::GetWindow(HWND* window) {
  *window = container_;
  return S_OK;
}

STDMETHODIMP OleControlSite::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  // The stored pointer owns a reference; null leaves no active object.
  if (object) object->AddRef();
  *activeObject_.Put() = object;
  return S_OK;
}

STDMETHODIMP OleControlSite::GetExtendedControl(IDispatch** control) {
  *control = nullptr;
  return E_NOTIMPL;
}

// The container gives its focus to the control (its WM_SETFOCUS), which
// enters its content again from the start.
STDMETHODIMP OleControlSite::TranslateAccelerator(MSG* msg, DWORD) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_TAB) return S_FALSE;
  SetFocus(container_);
  return S_OK;
}

STDMETHODIMP OleControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                              LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) {
  // The frame pointer handed out carries its own reference, which the caller releases.
  AddRef();
  *frame = this;
  *document = nullptr;
  GetClientRect(container_, position);
  GetClientRect(container_, clip);
  frameInfo->fMDIApp = FALSE;
  frameInfo->hwndFrame = container_;
  frameInfo->haccel = nullptr;
  frameInfo->cAccelEntries = 0;
  return S_OK;
}

}  // namespace ui

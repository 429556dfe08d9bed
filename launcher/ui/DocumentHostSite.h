#pragma once
// The site of a WebBrowser control that hosts one application's pages: no
// 3-D border, no browser menu for the page, no shortcut that opens browser
// windows or dialogs, no script-error dialog.
#include "ui/OleControlSite.h"

#include <docobj.h>
#include <mshtmhst.h>

namespace ui {

class DocumentHostSite final : public OleControlSite, public IDocHostUIHandler, public IOleCommandTarget {
 public:
  using OleControlSite::OleControlSite;

  // IUnknown, for every interface of the site
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return OleControlSite::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return OleControlSite::Release(); }
  using OleControlSite::TranslateAccelerator;
  // For the frame and the document host alike.
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IDocHostUIHandler
  STDMETHODIMP ShowContextMenu(DWORD menuId, POINT*, IUnknown*, IDispatch*) override;
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return S_FALSE;
  }
  STDMETHODIMP HideUI() override { return S_OK; }
  STDMETHODIMP UpdateUI() override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID*, DWORD) override;
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override;
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override;
  STDMETHODIMP GetExternal(IDispatch** external) override;
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override;
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** replacement) override;

  // IOleCommandTarget: the control's questions to its host
  STDMETHODIMP QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*) override { return OLECMDERR_E_UNKNOWNGROUP; }
  STDMETHODIMP Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* result) override;

 private:
  ~DocumentHostSite() override = default;
};

}  // namespace ui

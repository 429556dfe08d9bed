#include "ui/DocumentHostSite.h"

namespace ui {
namespace {

// The group of the questions a WebBrowser asks its host (mshtmhst.h
// declares it without a definition).
constexpr GUID DocHostCommandHandler = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

bool IsDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// Shortcuts that open a browser window, dialog or bar, or take the page
// away from the host: new window or tab, open location, address bar,
// search, favourites, history, feeds, home page. Back, Forward, Refresh,
// Find, Print and every other key stay with the page.
bool OpensBrowserUi(WPARAM key, bool control, bool alt) {
  if (control && !alt)
    return key == 'N' || key == 'O' || key == 'L' || key == 'T' || key == 'K' || key == 'E' || key == 'H' ||
           key == 'I' || key == 'B' || key == 'D' || key == 'J';
  if (alt && !control) return key == 'D' || key == VK_HOME;
  return !control && !alt && key == VK_F4;
}

}  // namespace

STDMETHODIMP DocumentHostSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IDocHostUIHandler) {
    *object = static_cast<IDocHostUIHandler*>(this);
  } else if (iid == IID_IOleCommandTarget) {
    *object = static_cast<IOleCommandTarget*>(this);
  } else {
    return OleControlSite::QueryInterface(iid, object);
  }
  AddRef();
  return S_OK;
}

// Selected text and edit fields keep the control's menu (Copy, Paste, Select
// All); the page itself, its links and pictures get none: no View Source,
// Properties or Open in New Window.
STDMETHODIMP DocumentHostSite::ShowContextMenu(DWORD menuId, POINT*, IUnknown*, IDispatch*) {
  return menuId == CONTEXT_MENU_TEXTSELECT || menuId == CONTEXT_MENU_CONTROL ? S_FALSE : S_OK;
}

// Flat and themed; text may be selected as on any page.
STDMETHODIMP DocumentHostSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  info->pchHostCss = nullptr;
  info->pchHostNS = nullptr;
  return S_OK;
}

// S_OK swallows the key; S_FALSE leaves it to the control.
STDMETHODIMP DocumentHostSite::TranslateAccelerator(LPMSG msg, const GUID*, DWORD) {
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  return keyDown && OpensBrowserUi(msg->wParam, IsDown(VK_CONTROL), IsDown(VK_MENU)) ? S_OK : S_FALSE;
}

STDMETHODIMP DocumentHostSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  *key = nullptr;
  return S_FALSE;
}

STDMETHODIMP DocumentHostSite::GetDropTarget(IDropTarget*, IDropTarget** target) {
  *target = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP DocumentHostSite::GetExternal(IDispatch** external) {
  *external = nullptr;
  return S_FALSE;
}

STDMETHODIMP DocumentHostSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  *translated = nullptr;
  return S_FALSE;
}

STDMETHODIMP DocumentHostSite::FilterDataObject(IDataObject*, IDataObject** replacement) {
  *replacement = nullptr;
  return S_FALSE;
}

// A script error of a page written for an older engine: the scripts go on,
// and no dialog asks the user.
STDMETHODIMP DocumentHostSite::Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* result) {
  if (!group || *group != DocHostCommandHandler) return OLECMDERR_E_UNKNOWNGROUP;
  if (command != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
  if (result) {
    VariantClear(result);
    result->vt = VT_BOOL;
    result->boolVal = VARIANT_TRUE;
  }
  return S_OK;
}

}  // namespace ui

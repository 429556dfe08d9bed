#include "ui/WebBrowserEvents.h"

#include <exdisp.h>
#include <exdispid.h>
#include <shlwapi.h>
#include <wininet.h>

namespace ui {
namespace {

std::wstring TextOf(const VARIANT& value) {
  const VARIANT& text = value.vt == (VT_BYREF | VT_VARIANT) ? *value.pvarVal : value;
  return text.vt == VT_BSTR && text.bstrVal ? std::wstring(text.bstrVal, SysStringLen(text.bstrVal)) : std::wstring();
}

void SetByReference(const VARIANT& flag, bool value) {
  if (flag.vt == (VT_BYREF | VT_BOOL) && flag.pboolVal) *flag.pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A relative URL is taken against the URL of the page that asked.
std::wstring AbsoluteUrl(const std::wstring& url, const std::wstring& pageUrl) {
  if (pageUrl.empty()) return url;
  std::wstring combined(INTERNET_MAX_URL_LENGTH, L'\0');
  DWORD length = static_cast<DWORD>(combined.size());
  if (FAILED(UrlCombineW(pageUrl.c_str(), url.c_str(), combined.data(), &length, 0))) return url;
  combined.resize(length);
  return combined;
}

// Arguments come last first: NewWindow3(ppDisp, Cancel, dwFlags,
// bstrUrlContext, bstrUrl), NewWindow2(ppDisp, Cancel),
// WindowClosing(IsChildWindow, Cancel).
void Dispatch(const WebBrowserEventHandlers& handlers, IDispatch* browser, DISPID event, const DISPPARAMS& arguments) {
  const VARIANT* args = arguments.rgvarg;
  if (event == DISPID_NEWWINDOW3 && arguments.cArgs == 5) {
    SetByReference(args[3], true);
    handlers.onNewWindow(AbsoluteUrl(TextOf(args[0]), TextOf(args[1])));
  } else if (event == DISPID_NEWWINDOW2 && arguments.cArgs == 2 && args[1].vt == (VT_BYREF | VT_DISPATCH)) {
    // The event of controls older than NewWindow3 names no URL: the page
    // opens in this control, never in a window of its own.
    browser->AddRef();
    *args[1].ppdispVal = browser;
  } else if (event == DISPID_WINDOWCLOSING && arguments.cArgs == 2) {
    SetByReference(args[0], true);
    handlers.onWindowClosing();
  }
}

}  // namespace

std::unique_ptr<com::EventConnection> ConnectWebBrowserEvents(IDispatch* browser, WebBrowserEventHandlers handlers) {
  return com::EventConnection::Connect(browser, DIID_DWebBrowserEvents2,
                                       [handlers = std::move(handlers), browser](DISPID event, DISPPARAMS& arguments) {
                                         Dispatch(handlers, browser, event, arguments);
                                       });
}

}  // namespace ui

#pragma once
// The WebBrowser control's events that a host of one application's pages
// must answer: a page asking for a new window, and a page closing its
// window. The control itself opens no window and asks the user nothing.
#include "com/EventConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

struct WebBrowserEventHandlers {
  // window.open or a link to a new window, with the URL made absolute
  // against the page's; the control's own new window is cancelled.
  std::function<void(const std::wstring& url)> onNewWindow;
  // A page's window.close(), already cancelled for the control.
  std::function<void()> onWindowClosing;
};

// `browser` is the control; null when it offers no events.
std::unique_ptr<com::EventConnection> ConnectWebBrowserEvents(IDispatch* browser, WebBrowserEventHandlers handlers);

}  // namespace ui

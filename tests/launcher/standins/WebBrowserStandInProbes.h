#pragma once
// What a test asks the WebBrowser stand-in to do, by messages posted to its
// window; the answers appear in the window's text (see WebBrowserStandIn.cpp).
#include <windows.h>

namespace standin {

// Asks the site for its host information and for a script error's verdict.
constexpr UINT ProbeHost = WM_APP + 1;
// wParam: a context menu id (CONTEXT_MENU_*), offered to the site.
constexpr UINT ProbeContextMenu = WM_APP + 2;
// wParam: a virtual key, lParam: Modifier bits held down meanwhile; the key
// goes to the site's IDocHostUIHandler::TranslateAccelerator.
constexpr UINT ProbeAccelerator = WM_APP + 3;
// Tab out of the page's last element, to the site's IOleControlSite.
constexpr UINT ProbeTabOut = WM_APP + 4;
// wParam: a global atom holding the URL; fires NewWindow3 from a page.
constexpr UINT FireNewWindow3 = WM_APP + 5;
// Fires NewWindow2, which names no URL.
constexpr UINT FireNewWindow2 = WM_APP + 6;
// Fires WindowClosing, as a page's window.close() does; answers 1 when
// the host cancelled the control's own closing.
constexpr UINT FireWindowClosing = WM_APP + 7;

enum Modifier : LPARAM { Control = 1, Alt = 2, Shift = 4 };

}  // namespace standin

/*
 * Ties a C++ object to a window handle and routes the window's messages to it. CreateHandle passes
 * the object through the creation parameters, and Procedure stores it in the window's user data at
 * WM_NCCREATE, from where later messages find it and go to the virtual HandleMessage. The tie is
 * cut from whichever side ends first: the destructor clears the user data before destroying the
 * window, and WM_NCDESTROY clears the handle.
 */
#include "ui/Window.h"

#include "ui/GraphicControl.h"

#include <set>

namespace ui {
namespace {

HINSTANCE ThisModule() { return GetModuleHandleW(nullptr); }

void RegisterOnce(const WindowClass& windowClass, WNDPROC procedure) {
  static std::set<std::wstring> registered;
  // Later windows of the same class name share the first registration, so its cursor and style
  // hold for them too.
  if (!registered.insert(windowClass.name).second) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = windowClass.style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursorW(nullptr, windowClass.cursor);
  // A system colour used as a class brush must be given as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = windowClass.name;
  RegisterClassExW(&wc);
}

}  // namespace

Window::~Window() {
  // The handle is already null when the window was destroyed first, for example along with its
  // parent.
  if (!handle_) return;
  // The derived part is gone: late messages must not reach it.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
}

Window* Window::FromHandle(HWND handle) {
  // User data is only read as an object when the window has our procedure; other windows may keep
  // anything there.
  if (!handle || GetWindowLongPtrW(handle, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Window::Procedure))
    return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

std::wstring TextOfWindow(HWND window) {
  // One extra place holds the terminating NUL, and the resize then cuts to the characters copied:
  // "Play" needs 5 and ends at 4.
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return text;
}

void Window::SetText(const std::wstring& text) { SetWindowTextW(handle_, text.c_str()); }

void Window::Repaint() {
  RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Window::AddGraphic(const GraphicControl& control) {
  // Only the address is kept, so a control must outlive any painting of this window.
  graphics_.push_back(&control);
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void Window::CreateHandle(const WindowClass& windowClass, DWORD exStyle, DWORD style, const RECT& bounds, HWND parent) {
  RegisterOnce(windowClass, &Window::Procedure);
  CreateWindowExW(exStyle, windowClass.name, L"", style, bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top, parent, nullptr, ThisModule(), this);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintMessage();
      return 0;
    case WM_COMMAND:
      // Panels pass their controls' commands up to the form that handles them.
      if (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD)
        return SendMessageW(GetParent(handle_), message, wParam, lParam);
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void Window::Paint(HDC dc, const RECT&) {
  for (const GraphicControl* control : graphics_) control->Paint(dc);
}

void Window::PaintMessage() {
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(handle_, &ps);
  RECT client;
  GetClientRect(handle_, &client);
  Paint(dc, client);
  EndPaint(handle_, &ps);
}

LRESULT CALLBACK Window::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->handle_ = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  // Covers messages sent before WM_NCCREATE and those arriving after the tie is cut.
  if (!window) return DefWindowProcW(handle, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    window->handle_ = nullptr;
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    return DefWindowProcW(handle, message, wParam, lParam);
  }
  return window->HandleMessage(message, wParam, lParam);
}

}  // namespace ui

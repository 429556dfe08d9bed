#pragma once
// Base of every window of our own window classes: owns the handle, routes
// the window's messages to HandleMessage, and paints the windowless
// (graphic) controls placed on it.
#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class GraphicControl;

// A rectangle from its top-left corner and its size, as layouts give them.
constexpr RECT Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// The text (caption) of any window of this process.
std::wstring TextOfWindow(HWND window);

struct WindowClass {
  const wchar_t* name;
  LPCWSTR cursor = IDC_ARROW;  // system cursor id
  UINT style = 0;
};

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND Handle() const { return handle_; }
  // The object behind a handle of one of our classes, or null.
  static Window* FromHandle(HWND handle);

  void SetText(const std::wstring& text);
  // Paints the window and all its children now, without a message loop.
  void Repaint();

  // Graphic controls register themselves and are painted in this order.
  void AddGraphic(const GraphicControl& control);

 protected:
  Window() = default;
  void CreateHandle(const WindowClass& windowClass, DWORD exStyle, DWORD style, const RECT& bounds, HWND parent);
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Background and graphic controls; derived windows draw more first.
  virtual void Paint(HDC dc, const RECT& client);

 private:
  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
  void PaintMessage();

  HWND handle_ = nullptr;
  std::vector<const GraphicControl*> graphics_;
};

}  // namespace ui

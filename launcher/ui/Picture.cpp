/*
 * Loads the bitmap once at construction and copies it to the parent's device context at each
 * paint.
 */
#include "ui/Picture.h"

namespace ui {

Picture::Picture(Window& parent, const RECT& bounds, int bitmapResourceId)
    : GraphicControl(parent, bounds),
      bitmap_(static_cast<HBITMAP>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapResourceId), IMAGE_BITMAP, 0, 0, 0))) {}

void Picture::Paint(HDC dc) const {
  // A bitmap that failed to load leaves the area unpainted.
  if (!bitmap_) return;
  MemoryDc source(dc, bitmap_.get());
  const RECT& area = Bounds();
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source.Get(), 0, 0, SRCCOPY);
}

}  // namespace ui

#pragma once
// Fonts given the way layouts state them: a character height in pixels
// (without internal leading) and a style.
#include "ui/GdiObject.h"

namespace ui {

struct FontSpec {
  const wchar_t* face;
  int characterHeight;
  bool bold = false;
  bool italic = false;
  BYTE charSet = RUSSIAN_CHARSET;
};

FontHandle CreateFontFrom(const FontSpec& wanted);

}  // namespace ui

#include "ui/Font.h"

namespace ui {

FontHandle CreateFontFrom(const FontSpec& wanted) {
  // A negative height asks for the character height, leading excluded.
  return FontHandle(CreateFontW(-wanted.characterHeight, 0, 0, 0, wanted.bold ? FW_BOLD : FW_NORMAL, wanted.italic,
                                FALSE, FALSE, wanted.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, wanted.face));
}

}  // namespace ui

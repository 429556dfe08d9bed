#include "ui/Font.h"

namespace ui {

FontHandle CreateFontFrom(const FontSpec& spec) {
  // A negative height asks for the character height, leading excluded.
  return FontHandle(CreateFontW(-spec.characterHeight, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, spec.italic, FALSE,
                                FALSE, spec.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, spec.face));
}

}  // namespace ui

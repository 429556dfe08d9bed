/*
 * Builds the splash as a tree of child controls with fixed positions and paints it on demand. The
 * form holds one bevelled frame of its own size, and the frame holds the picture and the text
 * labels. The constructor does all the layout, so ShowNow has nothing left to do but show and
 * paint.
 */
#include "SplashWindow.h"

#include "SplashResource.h"

namespace {

ui::FontSpec TimesNewRoman(int characterHeight, bool bold, bool italic) {
  return {L"Times New Roman", characterHeight, bold, italic};
}

// A tool window shown without activation: no taskbar button and no input
// of its own. Its class name, "TSplashForm", is a contract: other programs
// may look for the launcher's windows by it.
const ui::FormLayout SplashLayout{.className = L"TSplashForm",
                                  .style = WS_POPUP,
                                  .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                  .size = {454, 277},
                                  .sizeIsClient = true,
                                  .showCommand = SW_SHOWNOACTIVATE,
                                  .cursor = IDC_APPSTARTING};

}  // namespace

// The frame covers the whole 454 by 277 client area. The picture starts 4 pixels in and is 446 by
// 269, which leaves 4 pixels on each side for the bevels. A change of the form's size must be
// carried into both. The frame is declared first in the class because the other controls take it
// as their parent.
SplashWindow::SplashWindow()
    : Form(SplashLayout),
      frame_(*this, ui::Bounds(0, 0, 454, 277), {ui::Panel::Bevel::Raised, ui::Panel::Bevel::Lowered}),
      picture_(frame_, ui::Bounds(4, 4, 446, 269), IDB_SPLASH),
      title_(frame_, ui::Bounds(8, 53, 438, 51), {.font = TimesNewRoman(43, true, true), .alignment = DT_CENTER},
             L"Marenta"),
      edition_(frame_, ui::Bounds(8, 119, 438, 56),
               {.font = TimesNewRoman(21, true, true), .alignment = DT_CENTER, .wordWrap = true},
               L"Демонстраційна версія "),
      version_(frame_, ui::Bounds(320, 200, 105, 25),
               {.font = TimesNewRoman(16, true, false), .color = RGB(0, 0, 128), .wordWrap = true}, L"Версія 1.00"),
      coHolderCopyright_(frame_, ui::Bounds(114, 239, 337, 14),
                         {.font = TimesNewRoman(11, false, false), .sizing = ui::Label::Sizing::FitText},
                         L"© 1999-2000 Співвласник майнових прав на Атлас"),
      makerCopyright_(frame_, ui::Bounds(114, 256, 207, 14),
                      {.font = TimesNewRoman(11, false, false), .sizing = ui::Label::Sizing::FitText},
                      L"© 1999-2000 NIVRA, розробник Атласу") {}

void SplashWindow::ShowNow() {
  Show();
  // Windows delivers WM_PAINT when the thread fetches messages, so without this call the window
  // could stay blank during the start-up work that follows.
  Repaint();
}

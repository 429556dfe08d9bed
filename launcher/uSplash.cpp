/*
 * Builds the splash window from fixed measurements: a layout constant describes the frame, and the
 * constructor hands it to Form, then places a panel over the whole client area and puts a bitmap
 * and five labels on that panel.
 */
#include "uSplash.h"

#include "uSplashResource.h"

std::unique_ptr<TSplashForm> SplashForm;

namespace {

// Turns a position and size into the edges a RECT stores: Bounds(8, 53, 438, 51) becomes {8, 53,
// 446, 104}.
constexpr RECT Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

ui::FontSpec TimesNewRoman(int characterHeight, bool bold, bool italic) {
  return {L"Times New Roman", characterHeight, bold, italic};
}

// A tool window shown without activation: no taskbar button and no input
// of its own.
const ui::FormLayout SplashLayout{.className = L"TSplashForm",
                                  .style = WS_POPUP,
                                  .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                  .size = {454, 277},
                                  .sizeIsClient = true,
                                  .showCommand = SW_SHOWNOACTIVATE,
                                  .cursor = IDC_APPSTARTING};

}  // namespace

// Panel1 is passed to Image1 and the labels, so the class must declare it before them: members are
// initialised in declaration order, not in the order of this list. Panel1 repeats the layout's 454
// by 277, and Image1 leaves 4 units free on each side (4 + 446 = 450, 4 + 269 = 273), so a change
// of size has to be made in all three places.
TSplashForm::TSplashForm()
    : Form(SplashLayout),
      Panel1(*this, Bounds(0, 0, 454, 277), {ui::Panel::Bevel::Raised, ui::Panel::Bevel::Lowered}),
      Image1(Panel1, Bounds(4, 4, 446, 269), IDB_SPLASH),
      Label1(Panel1, Bounds(8, 53, 438, 51), {.font = TimesNewRoman(43, true, true), .alignment = DT_CENTER},
             L"Marenta"),
      Label2(Panel1, Bounds(8, 119, 438, 56),
             {.font = TimesNewRoman(21, true, true), .alignment = DT_CENTER, .wordWrap = true},
             L"Демонстраційна версія "),
      Label3(Panel1, Bounds(320, 200, 105, 25),
             {.font = TimesNewRoman(16, true, false), .color = RGB(0, 0, 128), .wordWrap = true}, L"Версія 1.00"),
      Label4(Panel1, Bounds(114, 239, 337, 14),
             {.font = TimesNewRoman(11, false, false), .sizing = ui::Label::Sizing::FitText},
             L"© 1999-2000 Співвласник майнових прав на Атлас"),
      Label5(Panel1, Bounds(114, 256, 207, 14),
             {.font = TimesNewRoman(11, false, false), .sizing = ui::Label::Sizing::FitText},
             L"© 1999-2000 NIVRA, розробник Атласу") {}

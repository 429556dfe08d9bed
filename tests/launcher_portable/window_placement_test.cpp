// Where the launcher's windows open on desktops of several monitors: on the
// monitor at the start point, centred in its work area.
#include "portable/Placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ui::MonitorArea;
using ui::ScreenPoint;
using ui::ScreenRect;

// A 1920 x 1080 primary monitor with the taskbar at the bottom.
const MonitorArea Primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
// A 1280 x 1024 monitor left of the primary one, its taskbar on the left.
const MonitorArea LeftWithTaskbarOnTheLeft{{-1280, 0, 0, 1024}, {-1220, 0, 0, 1024}};
// A 1600 x 900 monitor above the primary one, without a taskbar.
const MonitorArea Above{{160, -900, 1760, 0}, {160, -900, 1760, 0}};
// A small 800 x 600 monitor right of the primary one, its taskbar on top.
const MonitorArea SmallRight{{1920, 0, 2720, 600}, {1920, 40, 2720, 600}};

TEST(WindowPlacement, OpensCentredInTheWorkAreaOfTheMonitorAtTheStartPoint) {
  struct Case {
    const char* label;
    std::vector<MonitorArea> monitors;
    ScreenPoint start;
    int width, height;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"one monitor, taskbar at the bottom", {Primary}, {10, 10}, 666, 397, {627, 321, 1293, 718}},
      {"the left monitor, negative x, taskbar on the left",
       {Primary, LeftWithTaskbarOnTheLeft},
       {-5, 500},
       666,
       397,
       {-943, 313, -277, 710}},
      {"the monitor above, negative y", {Primary, Above}, {900, -1}, 454, 277, {733, -589, 1187, -312}},
      {"the primary monitor's top-left pixel",
       {LeftWithTaskbarOnTheLeft, Primary, Above},
       {0, 0},
       100,
       100,
       {910, 470, 1010, 570}},
      {"outside every monitor: the nearest one", {Primary, SmallRight}, {2800, 100}, 400, 200, {2120, 220, 2520, 420}},
      {"below the small monitor, nearer to it than to the primary one",
       {Primary, SmallRight},
       {2700, 700},
       400,
       200,
       {2120, 220, 2520, 420}},
      {"larger than the work area: at its top-left corner",
       {Primary, SmallRight},
       {2000, 300},
       1000,
       700,
       {1920, 40, 2920, 740}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ScreenRect placed = ui::CentredIn(ui::MonitorAt(c.monitors, c.start).workArea, c.width, c.height);
    EXPECT_EQ(placed, c.expected) << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
  }
}

}  // namespace

// What one raster workload draws: polygons in world coordinates, the view
// that maps them onto a canvas, and how they are painted. Every library gets
// the same scene and does the world-to-pixel mapping itself or in its adapter.
#ifndef NIVRA_BENCH_SCENE_H
#define NIVRA_BENCH_SCENE_H

#include "world_map.h"

#include <nivrafill.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace nivra::bench {

// One multi-ring polygon in the layout Fill_FillPolygon takes (a country,
// or a shape the benchmark makes, then without a name).
using Polygon = Country;

// World to device: column = scaleX * x + offsetX, row = scaleY * y + offsetY,
// with pixel (c, r) centred on device point (c, r).
struct View {
  double scaleX = 1;
  double scaleY = 1;
  double offsetX = 0;
  double offsetY = 0;

  double Column(const WorldPoint& p) const { return scaleX * p.X + offsetX; }
  double Row(const WorldPoint& p) const { return scaleY * p.Y + offsetY; }
};

enum class Paint {
  Fill,         // even-odd, solid pen colour
  Stroke,       // one-pixel outlines
  ThickStroke,  // five-pixel outlines
  PatternFill,  // even-odd, an 8x8 hatch in pen and back colours
  XorFill,      // even-odd, each pixel mixed with the pen colour by xor
};

struct Scene {
  int32_t width = 0;
  int32_t height = 0;
  View view;
  std::shared_ptr<const std::vector<Polygon>> polygons;  // shared by the sizes of one data set
  Paint paint = Paint::Fill;
};

// Colours every library paints with; the canvas starts as all zero bytes,
// and none of these has a zero byte, so "painted" is "not all zero".
inline constexpr uint8_t kPenBlue = 0x20, kPenGreen = 0x40, kPenRed = 0xa0;
inline constexpr uint8_t kBackBlue = 0xe0, kBackGreen = 0xd0, kBackRed = 0xc0;

// The hatch of pattern fills: a diagonal line every eight pixels, anchored
// at pixel (0, 0). Non-zero bytes take the pen colour, zero bytes the back.
inline constexpr int kHatchSize = 8;
inline constexpr bool HatchSet(int column, int row) { return (column + row) % kHatchSize == 0; }

}  // namespace nivra::bench

#endif

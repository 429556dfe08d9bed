/*
 * Turns features in world coordinates into pixels of a 24-bit canvas through the library.
 * AllocateCanvas maps the memory, PaintBackground fills its rows, and one of the two view
 * functions supplies scale and offset. DrawMap binds the target and the matrix to a context before
 * it fills, outlines and dithers. One order list drives both the fill and the outline pass, and
 * its entries index the features and their styles alike, so those two lists must stay parallel.
 */
#include "drawing.h"

#include "patterns.h"
#include "progress.h"

#include <nivrafill.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <limits>
#include <new>

namespace nivra::render {
namespace {

// Progress is counted in points, since each pass costs about that much.
size_t PointCount(const std::vector<Feature>& features, const std::vector<size_t>& order) {
  size_t count = 0;
  for (const size_t i : order) count += features[i].shape.points.size();
  return count;
}

void FillFeatures(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
                  const MapStyle& style, Progress& progress) {
  Nivra_SetXorFill(context, style.xorFill);
  Nivra_SetTransparent(context, style.transparentPattern);
  for (const size_t i : order) {
    const Shape& shape = features[i].shape;
    const FeatureStyle& look = style.features[i];
    // Three cases: a plain feature gets the solid fill, a hatched one the hatch alone, and one
    // with filledUnderHatch the solid fill and then the hatch over it.
    if (!look.hatched || look.filledUnderHatch) {
      Nivra_SetPenColor(context, LibraryColor(look.fill));
      Nivra_SetPattern(context, kSolidPatternId);
      Nivra_FillPolygon(context, shape.points.data(), shape.ringCounts.data(), shape.RingCount());
    }
    if (look.hatched) {
      // Set pattern bytes take the hatch colour, the others the feature's own.
      Nivra_SetColors(context, LibraryColor(style.patternColor), LibraryColor(look.fill));
      Nivra_SetPattern(context, style.patternId);
      Nivra_FillPolygon(context, shape.points.data(), shape.ringCounts.data(), shape.RingCount());
    }
    // Counted once even when the feature was filled twice, so that the bar ends at PointCount's
    // total.
    progress.Advance(shape.points.size());
  }
}

void OutlineFeatures(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
                     const MapStyle& style, Progress& progress) {
  // The context keeps its state between calls: without these resets the outlines would inherit the
  // fill pass's xor mode and last pattern.
  Nivra_SetXorFill(context, 0);
  Nivra_SetPattern(context, kSolidPatternId);
  Nivra_SetPenColor(context, LibraryColor(*style.outline));
  const auto stroke = style.thickOutline ? Nivra_ThickStroke : Nivra_Stroke;
  for (const size_t i : order) {
    const Shape& shape = features[i].shape;
    stroke(context, shape.points.data(), shape.ringCounts.data(), shape.RingCount());
    progress.Advance(shape.points.size());
  }
  Nivra_SetPattern(context, kSolidPatternId);  // out of the thick painter that Nivra_ThickStroke leaves current
}

}  // namespace

// munmap needs the length of the mapping, which is why the deleter carries it.
void PixelsRelease::operator()(uint8_t* pixels) const { ::munmap(pixels, bytes); }

Canvas MakeCanvas(int32_t width, int32_t height, Rgb background) {
  Canvas canvas = AllocateCanvas(width, height, RowLayout{});
  PaintBackground(canvas, 0, height, background);
  return canvas;
}

Canvas AllocateCanvas(int32_t width, int32_t height, RowLayout layout) {
  // Rows are padded to a multiple of four bytes: width 5 needs 15 and gets 16.
  const int32_t stride = (width * 3 + 3) / 4 * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(layout.MemoryRows(height));
  void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A width of 0 ends here too, as mmap refuses a length of zero.
  if (pixels == MAP_FAILED) throw std::bad_alloc();
  // Large pages: a big canvas would otherwise spend longer faulting its
  // pages in than the library spends drawing.
  ::madvise(pixels, bytes, MADV_HUGEPAGE);
  return Canvas{width, height, stride, {static_cast<uint8_t*>(pixels), PixelsRelease{bytes}}, layout};
}

void PaintBackground(Canvas& canvas, int32_t first, int32_t end, Rgb background) {
  // An empty range must leave before its first row is written, since that row may lie outside the
  // canvas.
  if (first >= end) return;
  uint8_t* firstRow = canvas.Row(first);
  for (int32_t x = 0; x < canvas.width; ++x) {
    firstRow[3 * x] = background.blue;
    firstRow[3 * x + 1] = background.green;
    firstRow[3 * x + 2] = background.red;
  }
  // Row padding: defined bytes.
  std::memset(firstRow + 3 * canvas.width, 0, static_cast<size_t>(canvas.stride - 3 * canvas.width));
  // The first row serves as the template for the rest. Each address comes from Row, which knows
  // the canvas's layout.
  for (int32_t y = first + 1; y < end; ++y) std::memcpy(canvas.Row(y), firstRow, static_cast<size_t>(canvas.stride));
}

View MapBoxOntoImage(const Bounds& box, int32_t width, int32_t height) {
  // Pixel centres are width - 1 steps apart from first to last: a box from 0 to 10 at width 101
  // scales by 10, and x 10 lands on column 100. The box needs an extent above zero both ways, or
  // this divides by zero.
  const double scaleX = (width - 1) / (box.maxX - box.minX);
  const double scaleY = -(height - 1) / (box.maxY - box.minY);  // y up in the world, down in the image
  return {scaleX, scaleY, -box.minX * scaleX, -box.maxY * scaleY};
}

View FitBoxIntoImage(const Bounds& box, int32_t width, int32_t height) {
  const double spanX = box.maxX - box.minX;
  const double spanY = box.maxY - box.minY;
  // A flat axis sets no limit, so infinity leaves the choice of scale to the other one.
  const double fitX = spanX > 0 ? (width - 1) / spanX : std::numeric_limits<double>::infinity();
  const double fitY = spanY > 0 ? (height - 1) / spanY : std::numeric_limits<double>::infinity();
  const double scale = std::isinf(std::min(fitX, fitY)) ? 1.0 : std::min(fitX, fitY);  // a lone point
  // The box's centre goes to the image's centre. For x 0 to 10 and y 0 to 5 at 101 by 101, the
  // scale is 10 and the offsets are 0 and 75, so y 5 lands on row 25 and y 0 on row 75.
  return {scale, -scale, (width - 1) / 2.0 - scale * (box.minX + box.maxX) / 2,
          (height - 1) / 2.0 + scale * (box.minY + box.maxY) / 2};
}

std::vector<size_t> AllFeatures(const std::vector<Feature>& features) {
  std::vector<size_t> order(features.size());
  std::iota(order.begin(), order.end(), size_t{0});
  return order;
}

void DrawMap(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
             const MapStyle& style, const View& view, const DrawTarget& target, bool showProgress) {
  Nivra_InitBitmap(context, target.width, target.stride, target.height, target.pixels);
  Nivra_SetMatrix(context, view.scaleX, view.scaleY, view.offsetX, view.offsetY);
  const size_t points = PointCount(features, order);
  // Outlining walks the same points again, hence the doubled total.
  Progress progress("drawing", style.outline ? 2 * points : points, showProgress);
  FillFeatures(context, features, order, style, progress);
  if (style.outline) OutlineFeatures(context, features, order, style, progress);
  if (style.dither) Nivra_Dither(context);
}

}  // namespace nivra::render

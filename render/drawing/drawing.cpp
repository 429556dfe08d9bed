/*
 * Draws a map by setting up the library's context for the target and view, then passing over the
 * features in the order given: first fills and hatches, then outlines if the style has them, then
 * dithering over the result. The settings live in the context and last from one call to the next,
 * so each pass sets the ones it relies on before drawing.
 */
#include "drawing/drawing.h"

#include "style/patterns.h"
#include "support/progress.h"

#include <nivrafill.h>

#include <numeric>

namespace nivra::render {
namespace {

// Progress is counted in points, since each pass costs about that much.
size_t PointCount(const std::vector<Feature>& features, const std::vector<size_t>& order) {
  // Only the features in `order` count, each as often as it is listed, to match what the passes
  // report.
  size_t count = 0;
  for (const size_t i : order) count += features[i].shape.points.size();
  return count;
}

void FillFeatures(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
                  const MapStyle& style, Progress& progress) {
  Nivra_SetXorFill(context, style.xorFill);
  Nivra_SetTransparent(context, style.transparentPattern);
  Nivra_SetPixelRule(context, style.pixelRule);
  for (const size_t i : order) {
    const Shape& shape = features[i].shape;
    const FeatureStyle& look = style.features[i];
    // A hatched feature gets a solid fill first only when the style asks for it; its polygon is
    // then filled twice, the hatch over the solid colour.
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
    // Advances once for each feature, even when it was filled twice, so the total stays that of
    // PointCount.
    progress.Advance(shape.points.size());
  }
}

void OutlineFeatures(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
                     const MapStyle& style, Progress& progress) {
  // The fill pass may have left XOR on, which would mix the outline with the colours beneath it.
  Nivra_SetXorFill(context, 0);
  Nivra_SetPattern(context, kSolidPatternId);
  Nivra_SetPenColor(context, LibraryColor(*style.outline));
  // Both strokes take the same arguments, so the choice is made once, before the loop.
  const auto stroke = style.thickOutline ? Nivra_ThickStroke : Nivra_Stroke;
  for (const size_t i : order) {
    const Shape& shape = features[i].shape;
    stroke(context, shape.points.data(), shape.ringCounts.data(), shape.RingCount());
    progress.Advance(shape.points.size());
  }
  Nivra_SetPattern(context, kSolidPatternId);  // out of the thick painter that Nivra_ThickStroke leaves current
}

}  // namespace

std::vector<size_t> AllFeatures(const std::vector<Feature>& features) {
  // The indices 0, 1, 2 and so on: features are drawn as they stand in the input, later ones over
  // earlier ones.
  std::vector<size_t> order(features.size());
  std::iota(order.begin(), order.end(), size_t{0});
  return order;
}

void DrawMap(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
             const MapStyle& style, const View& view, const DrawTarget& target, bool showProgress) {
  Nivra_InitBitmap(context, target.width, target.stride, target.height, target.pixels);
  Nivra_SetMatrix(context, view.scaleX, view.scaleY, view.offsetX, view.offsetY);
  const size_t points = PointCount(features, order);
  // An outline walks the same points again: 1000 points count as 2000.
  Progress progress("drawing", style.outline ? 2 * points : points, showProgress);
  FillFeatures(context, features, order, style, progress);
  if (style.outline) OutlineFeatures(context, features, order, style, progress);
  // Last, because it works on the finished pixels, outlines included.
  if (style.dither) Nivra_Dither(context);
}

}  // namespace nivra::render

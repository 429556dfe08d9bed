#include "drawing/band_drawing.h"

#include "drawing/drawing_context.h"
#include "support/progress.h"
#include "support/thread_pool.h"

#include <algorithm>
#include <mutex>

namespace nivra::render {
namespace {

// Rows first .. end - 1 of the image.
struct RowRange {
  int32_t first;
  int32_t end;
};

// The rows where a feature may paint, from its bounds; NaN bounds compare
// false and so keep the feature everywhere.
struct FeatureRows {
  double top;
  double bottom;
};

std::vector<FeatureRows> RowsOfFeatures(const std::vector<Feature>& features, const View& view) {
  std::vector<FeatureRows> rows;
  for (const Feature& feature : features) {
    const std::optional<Bounds> bounds = BoundsOf(feature.shape);
    if (!bounds) {
      rows.push_back({1, 0});  // no points: nowhere
      continue;
    }
    const double a = view.scaleY * bounds->minY + view.offsetY;
    const double b = view.scaleY * bounds->maxY + view.offsetY;
    rows.push_back({std::min(a, b), std::max(a, b)});
  }
  return rows;
}

// The features of `order` that may paint rows of `drawn`, in that order: a
// thick outline reaches two rows beyond a feature, and a few rows more cover
// the rounding.
std::vector<size_t> FeaturesNear(const std::vector<FeatureRows>& rows, const std::vector<size_t>& order,
                                 RowRange drawn) {
  constexpr double kReach = 4;
  std::vector<size_t> near;
  for (const size_t i : order) {
    if (!(rows[i].bottom < drawn.first - kReach) && !(rows[i].top > drawn.end + kReach)) near.push_back(i);
  }
  return near;
}

}  // namespace

Canvas AllocateBandedCanvas(int32_t width, int32_t height) { return AllocateCanvas(width, height, kBandLayout); }

void DrawMapInBands(const std::vector<Feature>& features, const std::vector<size_t>& order, const MapStyle& style,
                    const View& view, Rgb background, Canvas& canvas, int threads, bool showProgress) {
  const RowLayout layout = canvas.layout;
  const int32_t bands = (canvas.height + layout.bandRows - 1) / layout.bandRows;
  const std::vector<FeatureRows> rows = RowsOfFeatures(features, view);
  Progress progress("drawing", static_cast<size_t>(bands), showProgress);
  std::mutex progressLock;
  RunOnThreads(threads, static_cast<size_t>(bands), [&](int, size_t band) {
    const RowRange own{static_cast<int32_t>(band) * layout.bandRows,
                       std::min(canvas.height, static_cast<int32_t>(band + 1) * layout.bandRows)};
    PaintBackground(canvas, own.first, own.end, background);
    // The margins, where the image has rows there.
    const RowRange drawn{std::max(0, own.first - layout.marginRows),
                         std::min(canvas.height, own.end + layout.marginRows)};
    const DrawTarget target{canvas.width, drawn.end - drawn.first, canvas.stride,
                            canvas.Row(own.first) - static_cast<ptrdiff_t>(own.first - drawn.first) * canvas.stride};
    const View shifted{view.scaleX, view.scaleY, view.offsetX, view.offsetY - drawn.first};
    DrawingContext context;
    DrawMap(context.Get(), features, FeaturesNear(rows, order, drawn), style, shifted, target, false);
    const std::lock_guard lock(progressLock);
    progress.Advance(1);
  });
}

}  // namespace nivra::render

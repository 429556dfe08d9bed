// Shapes' values burned into an array in order, as gdal_rasterize burns
// them, and the pixels GDAL 3.6 walks along lines and polygons' rings
// (measured against it). Nothing here touches Python.
#ifndef NIVRAFILL_PYTHON_BURN_H
#define NIVRAFILL_PYTHON_BURN_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "polygon_runs.h"

namespace nivrafill::binding {

// Far points keep their direction and every cast below stays in range; a
// line that long walks at most this many pixels beyond the grid.
constexpr double kFarPixel = 16777216.0;  // 2^24

// std::floor without a call into libm (x86-64's baseline has no rounding
// instruction): lines walk a floor or more per pixel.
inline double Floor(double v) {
  if (!(std::abs(v) < 4503599627370496.0)) return v;  // 2^52 and beyond hold no fraction; NaN stays
  const auto whole = static_cast<double>(static_cast<int64_t>(v));
  return whole > v ? whole - 1 : whole;
}

inline int64_t PixelOf(double v) { return static_cast<int64_t>(Floor(std::clamp(v, -kFarPixel, kFarPixel))); }

// gdal_rasterize's line without all_touched: Bresenham's walk between the
// pixels the two ends fall in, stepping across on a tie (GDAL 3.6 does;
// measured against it). The end pixel only with `withEnd` (a line's last
// segment): where two segments meet, a pixel is burned once.
template <class Plot>
void BresenhamLine(const Grid& grid, double x0, double y0, double x1, double y1, bool withEnd, Plot&& plot) {
  int64_t x = PixelOf(x0), y = PixelOf(y0);
  const int64_t xEnd = PixelOf(x1), yEnd = PixelOf(y1);
  int64_t along = std::abs(xEnd - x), across = std::abs(yEnd - y);
  const int64_t stepX = x > xEnd ? -1 : 1, stepY = y > yEnd ? -1 : 1;
  const bool mostlyX = along >= across;
  if (!mostlyX) std::swap(along, across);
  int64_t error = 2 * across - along;
  for (int64_t k = withEnd ? 0 : 1; k <= along; ++k) {
    if (grid.Inside(x, y)) plot(x, y);
    const bool side = error >= 0;
    error += side ? 2 * (across - along) : 2 * across;
    if (mostlyX) {
      x += stepX;
      y += side ? stepY : 0;
    } else {
      y += stepY;
      x += side ? stepX : 0;
    }
  }
}

// gdal_rasterize's line with all_touched: the pixels a walk from the left
// end to the right one steps through, each pixel (i, j) the half-open square
// [i, i + 1) x [j, j + 1). As GDAL walks it (measured against it): a segment
// within one column, or less than 0.01 pixel wide, burns the rows between its
// ends in the right end's column; one within one row, or less than 0.01
// pixel high, the columns between its ends in the left end's row; any other
// stops at its right end, which it does not burn when that lies on a column
// border. A polygon's edge that lies within 0.01 pixel of a pixel border
// along its whole length, across or along it, burns nothing (GDAL 3.6
// takes such an edge to touch neither side; measured against it).
template <class Plot>
void TouchedLine(const Grid& grid, double x0, double y0, double x1, double y1, bool edge, Plot&& plot) {
  const double width = grid.Width, height = grid.Height;
  if ((y0 < 0 && y1 < 0) || (y0 > height && y1 > height) || (x0 < 0 && x1 < 0) || (x0 > width && x1 > width)) return;
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  auto onBorder = [](double a, double b) {
    return std::abs(a - std::round(a)) <= 0.01 && std::abs(b - std::round(b)) <= 0.01;
  };
  if (Floor(x0) == Floor(x1) || x1 - x0 < 0.01) {
    if (edge && onBorder(x0, x1)) return;
    const int64_t x = PixelOf(x1);
    if (x < 0 || x >= grid.Width) return;
    const int64_t last = std::min<int64_t>(PixelOf(std::max(y0, y1)), grid.Height - 1);
    for (int64_t y = std::max<int64_t>(PixelOf(std::min(y0, y1)), 0); y <= last; ++y) plot(x, y);
    return;
  }
  if (Floor(y0) == Floor(y1) || std::abs(y1 - y0) < 0.01) {
    if (edge && onBorder(y0, y1)) return;
    const int64_t y = PixelOf(y0);
    if (y < 0 || y >= grid.Height) return;
    const int64_t last = std::min<int64_t>(PixelOf(x1), grid.Width - 1);
    for (int64_t x = std::max<int64_t>(PixelOf(x0), 0); x <= last; ++x) plot(x, y);
    return;
  }
  const double slope = (y1 - y0) / (x1 - x0);
  // Only the part over the grid is walked.
  if (x1 > width) {
    y1 -= (x1 - width) * slope;
    x1 = width;
  }
  if (x0 < 0) {
    y0 -= x0 * slope;
    x0 = 0;
  }
  if (y1 > y0) {
    if (y0 < 0) {
      x0 -= y0 / slope;
      y0 = 0;
    }
    if (y1 > height) x1 -= (y1 - height) / slope;
  } else {
    if (y0 >= height) {
      x0 += (height - y0) / slope;
      y0 = height;
    }
    if (y1 < 0) x1 -= y1 / slope;
  }
  // Each step reaches the next column border, or the next row border
  // (at least a hair further, so that the walk always moves on).
  while (x0 >= 0 && x0 < x1) {
    const int64_t x = PixelOf(x0), y = PixelOf(y0);
    if (y >= 0 && y < grid.Height && x < grid.Width) plot(x, y);
    const double toColumn = Floor(x0 + 1) - x0;
    if (PixelOf(y0 + toColumn * slope) == y) {
      x0 += toColumn;
      y0 += toColumn * slope;
      continue;
    }
    const double toRow =
        slope < 0 ? std::min(static_cast<double>(y) - y0, -1e-9) : std::max(static_cast<double>(y + 1) - y0, 1e-9);
    x0 += toRow / slope;
    y0 += toRow;
  }
}

// Rows [First, End) of the grid: a band that one thread burns.
struct Rows {
  int64_t First = 0;
  int64_t End = INT64_MAX;

  bool Hold(int64_t y) const { return y >= First && y < End; }

  // Whether a walk between rows y0 and y1 may plot in the band: a walk
  // stays within the rows of its ends, but for a step of a hair beyond.
  bool Meet(double y0, double y1) const {
    return PixelOf(std::max(y0, y1)) + 1 >= First && PixelOf(std::min(y0, y1)) - 1 < End;
  }
};

// A points part's points, or a line's segments, in pixels; plot(x, y,
// segment) is told which segment of the line a pixel is of. A ring is
// walked closed, as GDAL reads rings. Only segments that may reach `rows`
// are walked; the pixels outside them are the plot's to drop.
template <class Plot>
void BurnPart(const Grid& grid, const WorldPoint* points, int32_t count, PartKind kind, bool allTouched, Plot&& plot,
              bool ring = false, const Rows& rows = {}) {
  if (kind == kPoints) {
    for (int32_t i = 0; i < count; ++i) {
      const double x = grid.Column(points[i]), y = grid.Row(points[i]);
      if (x >= 0 && y >= 0 && x < grid.Width && y < grid.Height) {
        plot(static_cast<int64_t>(x), static_cast<int64_t>(y), i);
      }
    }
    return;
  }
  const bool open = count > 1 && (points[0].X != points[count - 1].X || points[0].Y != points[count - 1].Y);
  const int32_t ends = count + (ring && open ? 1 : 0);
  for (int32_t i = 1; i < ends; ++i) {
    const WorldPoint& from = points[i - 1];
    const WorldPoint& to = points[i % count];
    const double x0 = grid.Column(from), y0 = grid.Row(from), x1 = grid.Column(to), y1 = grid.Row(to);
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1) || !rows.Meet(y0, y1)) continue;
    auto segmentPlot = [&](int64_t x, int64_t y) { plot(x, y, i - 1); };
    if (allTouched) {
      TouchedLine(grid, x0, y0, x1, y1, ring, segmentPlot);
    } else {
      BresenhamLine(grid, x0, y0, x1, y1, i == ends - 1, segmentPlot);
    }
  }
}

// Each polygon's runs in turn, from runs and each polygon's count of them.
class RunCursor {
 public:
  RunCursor(const NivraRun* runs, const int32_t* counts) : runs_(runs), counts_(counts) {}

  std::span<const NivraRun> Next() {
    const std::span<const NivraRun> runs(runs_, static_cast<size_t>(*counts_));
    runs_ += *counts_++;
    return runs;
  }

 private:
  const NivraRun* runs_;
  const int32_t* counts_;
};

// Where the values go: an array of the grid's size, and a table of one
// value per shape after one unused, items of 1, 2, 4 or 8 bytes, aligned.
struct BurnTarget {
  void* Out = nullptr;
  const void* Table = nullptr;
  size_t ItemSize = 0;
};

// Every shape's value written over its pixels in order, later shapes over
// earlier ones: polygons over their runs (runCounts[i] of them for the i-th
// polygon; with walkRings, its rings walked as all_touched walks them),
// lines and points as gdal_rasterize burns them (all_touched or not). A
// large array is burned in two bands of rows, on two threads.
void BurnShapes(const Parts& parts, std::span<const NivraRun> runs, const int32_t* runCounts, const BurnTarget& target,
                const Grid& grid, bool allTouched, bool walkRings);

// Where merge_alg add writes: an array of the grid's size of one of NumPy's
// numbers ('i' or 'u' integers, 'f' floats, of ItemSize bytes), aligned and
// in this machine's byte order.
struct AddTarget {
  void* Out = nullptr;
  char Kind = 'f';
  size_t ItemSize = 8;
};

// Every shape's value (values[i], as a double) added to each pixel it burns,
// as gdal_rasterize adds: in the array's type, rounded and held to its
// range after each addition; a polygon over its runs (and, with walkRings,
// again along its rings), lines and points as they burn, a pixel of a line
// with all_touched once even where two of its segments meet. Throws
// std::bad_alloc.
void AddShapes(const Parts& parts, std::span<const NivraRun> runs, const int32_t* runCounts, const AddTarget& target,
               const double* values, const Grid& grid, bool allTouched, bool walkRings);

}  // namespace nivrafill::binding

#endif

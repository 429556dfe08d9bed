// Fills under the two pixel rules of GIS rasterizers, as a context may
// choose them: a pixel belongs to a polygon when its centre is inside
// (even-odd), or when the polygon touches it at all. Pixel (x, y) is centred
// on device point (x, y), as under the library's own rule, but vertices are
// not rounded: the rules decide by the exact transformed outline. They work
// half a pixel on, where pixel x spans [x, x + 1), as GDAL does: a centre
// within a rounding of a crossing then falls on GDAL's side of it.
#pragma once

#include <cstdint>
#include <vector>

#include "device_coords.h"
#include "polygon_input.h"
#include "run_joiner.h"
#include "run_output.h"

namespace nivrafill {

class SampledFill {
 public:
  // rule is Centres or Touched.
  void Fill(const PolygonInput& poly, const ViewTransform& view, PixelRule rule, RunOutput& output);

 private:
  struct Segment {
    double X0, Y0, X1, Y1;  // Y0 <= Y1
  };

  void ReadRings(const PolygonInput& poly, const ViewTransform& view, bool all, int32_t width, int32_t height);
  void AddFlatRuns(const WorldPoint* ring, int32_t count, int32_t width, int32_t height);
  bool AddInsideRunsByRow(int32_t width, int32_t height);
  void AddInsideRuns(int32_t width, int32_t height);
  void AddPairs(const double* crossings, size_t count, int32_t y, int32_t width);
  void AddTouchedRuns(int32_t width, int32_t height);
  void PaintRuns(bool merge, RunOutput& output);

  std::vector<Segment> segments_;
  struct Starting {
    int32_t FirstRow;
    uint32_t Index;
  };
  // A segment crossing the current row: X0, Y0 and the differences of XAt,
  // and its crossing x on that row.
  struct Active {
    double X0, Y0, DX, DY, X;
    int32_t LastRow;
  };
  std::vector<Starting> starting_, byFirstRow_;
  std::vector<uint32_t> rowEnds_;
  std::vector<Active> active_, entering_, merged_;
  // A segment's crossed rows, First <= Last.
  struct RowSpan {
    int32_t First, Last;
    uint32_t Index;
  };
  std::vector<RowSpan> spans_;
  std::vector<double> crossings_;
  std::vector<Run> runs_;
  // A ring's horizontal segments on a row's centre line, x in the ring's
  // order; and the runs GDAL burns along such segments.
  struct Flat {
    double From, To;
    int64_t Row;
  };
  std::vector<Flat> flats_;
  std::vector<Run> flatRuns_, mergedRuns_;
};

}  // namespace nivrafill

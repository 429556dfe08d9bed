// Segments between device points, and the edges the scan converter and the
// stroker step down the rows.
#pragma once

#include <algorithm>
#include <cstdint>

#include "device_coords.h"

namespace nivrafill {

struct DeviceSegment {
  DeviceCoord X0 = 0;
  DeviceCoord X1 = 0;
  DeviceCoord Y0 = 0;
  DeviceCoord Y1 = 0;

  bool IsHorizontal() const { return Y0 == Y1; }
  // +1 running down the rows, -1 up, 0 horizontal.
  int Direction() const { return Y0 < Y1 ? 1 : (Y0 > Y1 ? -1 : 0); }
};

// An edge before its rows are limited to the target.
struct RawEdge {
  DeviceCoord Top;
  DeviceCoord Bottom;
  double X;
  double Slope;
};

// An edge limited to rows 0 .. Height - 1; X is its x on row Top.
struct Edge {
  int32_t Top;
  int32_t Bottom;
  double X;
  double Slope;
};

// The rows below the target's first and above its last: a horizontal run
// is painted only on them, and a segment only where it reaches below the
// first row and above the last (IsVisible).
struct InnerRows {
  int32_t First;
  int32_t Last;

  bool Has(DeviceCoord row) const { return row >= First && row <= Last; }
};

inline InnerRows InnerRowsOf(int32_t height) { return {1, height - 2}; }

// True when the segment can touch a row of the target; a horizontal one
// exactly on the inner rows.
inline bool IsVisible(const DeviceSegment& s, int32_t height) {
  const InnerRows inner = InnerRowsOf(height);
  return std::max(s.Y0, s.Y1) >= inner.First && std::min(s.Y0, s.Y1) <= inner.Last;
}

// A horizontal segment is painted as one run of its row, when visible; one
// within the target's columns, as most are, needs no clipping.
template <class Output>
inline void PaintHorizontal(const DeviceSegment& s, int32_t width, int32_t height, Output& output) {
  if (!InnerRowsOf(height).Has(s.Y0)) return;
  const DeviceCoord left = std::min(s.X0, s.X1);
  const DeviceCoord right = std::max(s.X0, s.X1);
  const auto row = static_cast<int32_t>(s.Y0);
  if (left >= 0 && right < width) {
    output.SpanInside(static_cast<int32_t>(left), static_cast<int32_t>(right), row);
  } else {
    output.Span(ClampToInt32(left), ClampToInt32(right), row);
  }
}

// Builds the edge of a non-horizontal segment, top end first; dropping the
// start row removes the row of the segment's start point, whichever end it is.
inline RawEdge MakeEdge(const DeviceSegment& s, bool dropStartRow) {
  const bool down = s.Y0 < s.Y1;
  const DeviceCoord topX = down ? s.X0 : s.X1;
  const DeviceCoord bottomX = down ? s.X1 : s.X0;
  RawEdge e{down ? s.Y0 : s.Y1, down ? s.Y1 : s.Y0, static_cast<double>(topX), 0.0};
  e.Slope = static_cast<double>(bottomX - topX) / static_cast<double>(e.Bottom - e.Top);
  if (dropStartRow) {
    if (down) {
      e.Top += 1;
      e.X = e.X + 1 * e.Slope;
    } else {
      e.Bottom -= 1;
    }
  }
  return e;
}

// Advances an edge that starts above the target to row 0 and cuts its
// bottom at the last row. Only called for visible segments, so the rows
// then lie within 0 .. height - 1.
inline Edge ClipEdge(RawEdge e, int32_t height) {
  if (e.Top < 0) {
    e.X = e.X - static_cast<double>(e.Top) * e.Slope;
    e.Top = 0;
  }
  e.Bottom = std::min<DeviceCoord>(e.Bottom, DeviceCoord{height} - 1);
  return Edge{static_cast<int32_t>(e.Top), static_cast<int32_t>(e.Bottom), e.X, e.Slope};
}

}  // namespace nivrafill

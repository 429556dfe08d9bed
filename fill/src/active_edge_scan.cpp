#include "active_edge_scan.h"

#include <algorithm>

namespace nivrafill {

namespace {

// The scanned rows lie within the target: a run within its columns as well,
// as most are, goes out without clipping. A row crowded with edges has its
// long runs written otherwise (RunOutput::CrowdedSpanInside).
template <bool kCrowded = false>
void PaintRun(RunOutput& output, int32_t x1, int32_t x2, int32_t row, int32_t width) {
  if (x1 >= 0 && x2 < width) {
    if constexpr (kCrowded) {
      output.CrowdedSpanInside(x1, x2, row);
    } else {
      output.SpanInside(x1, x2, row);
    }
  } else {
    output.Span(x1, x2, row);
  }
}

}  // namespace

// Rows run from the smallest Top to the last row on which an edge is still
// active. On each row the edges already active advance, those starting there
// join, and the crossings, ordered by column, are painted in pairs.
void ActiveEdgeScan::Scan(std::vector<Edge>& table, RunOutput& output) {
  active_.Clear();
  height_ = output.Plan().Height;
  if (table.empty()) return;
  const std::span<const Edge> edges = edgesByTop_.Order(table);
  size_t next = 0;
  int32_t row = edges.front().Top;
  while (next < edges.size() || !active_.Empty()) {
    if (active_.Empty()) {
      row = edges[next].Top;
    } else {
      active_.Step(row);
    }
    if (next < edges.size() && edges[next].Top == row) {
      const size_t stepped = active_.Size();
      for (; next < edges.size() && edges[next].Top == row; ++next) active_.Append(edges[next]);
      active_.JoinEntering(stepped);
    }
    PaintPairs(row, output);
    const int32_t quietUntil = LastQuietRow(row, next < edges.size() ? edges[next].Top : height_);
    if (quietUntil > row) {
      ScanQuietRows(row + 1, quietUntil, output);
      row = quietUntil;
    }
    ++row;
  }
}

// The last row up to which no edge ends or starts after this one.
int32_t ActiveEdgeScan::LastQuietRow(int32_t row, int32_t nextTop) const {
  if (active_.Empty() || nextTop <= row + 1) return row;
  return std::max(std::min(nextTop - 1, active_.LowestBottom()), row);
}

// Rows on which the same edges stay active. A pair of edges, the common case
// of a convex part of an outline, is stepped without the list.
void ActiveEdgeScan::ScanQuietRows(int32_t first, int32_t last, RunOutput& output) {
  if (active_.Size() == 2) {
    // Locals, which the pixel stores cannot alias: they stay in registers.
    ActiveEdge a = active_.At(0);
    ActiveEdge b = active_.At(1);
    const int32_t width = output.Plan().Width;
#if defined(__SSE2__)
    // Both edges in one register: the same sums and roundings, half the
    // instructions.
    // NOTE: each double is loaded by itself. Read as one 16-byte load, the
    // two just stored by the step could not be forwarded from the store
    // buffer: the load waited for every pixel store before them to reach
    // the cache (measured 20% slower on a large bitmap).
    __m128d x = _mm_loadh_pd(_mm_load_sd(&a.X), &b.X);
    const __m128d slope = _mm_loadh_pd(_mm_load_sd(&a.Slope), &b.Slope);
    for (int32_t row = first; row <= last; ++row) {
      x = _mm_add_pd(x, slope);
      PixelColumnPair(x, a.Column, b.Column);
      PaintRun(output, std::min(a.Column, b.Column), std::max(a.Column, b.Column), row, width);
    }
    a.X = _mm_cvtsd_f64(x);
    b.X = _mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
#else
    for (int32_t row = first; row <= last; ++row) {
      a.X = a.X + a.Slope;
      b.X = b.X + b.Slope;
      a.Column = PixelColumn(a.X);
      b.Column = PixelColumn(b.X);
      PaintRun(output, std::min(a.Column, b.Column), std::max(a.Column, b.Column), row, width);
    }
#endif
    if (b.Column < a.Column) std::swap(a, b);
    active_.Put(0, a);
    active_.Put(1, b);
    return;
  }
  for (int32_t row = first; row <= last; ++row) {
    active_.Step(row);
    PaintPairs(row, output);
  }
}

// With a single target row an odd crossing can be left unpaired. Where
// painting a pixel twice changes nothing (all but xor), runs that touch or
// overlap go out as one: a dense outline's crossings crowd into a few
// pixels, and each run written costs far more than the pixel.
void ActiveEdgeScan::PaintPairs(int32_t row, RunOutput& output) {
  // Locals: pixel stores may alias the list's members, which would be read
  // again after every run.
  const int32_t* columns = active_.Columns();
  const size_t count = active_.Size();
  const ScanPlan& plan = output.Plan();
  if (!plan.JoinsRows) {
    for (size_t i = 0; i + 1 < count; i += 2) output.Span(columns[i], columns[i + 1], row);
    return;
  }
  const int32_t width = plan.Width;
  if (active_.JoinsWide()) {
    const size_t runs = active_.JoinPairs();
    const int32_t* first = active_.RunFirst();
    const int32_t* last = active_.RunLast();
    for (size_t i = 0; i < runs; ++i) PaintRun<true>(output, first[i], last[i], row, width);
    return;
  }
  if (count < 2) return;
  // NOTE: the run's start is read where it is painted. Carried beside the
  // end, the two were read as one 8-byte load, which cannot take the two
  // 4-byte stores that just wrote them and waits for the cache instead.
  size_t start = 0;
  int32_t end = columns[1];
  for (size_t i = 2; i + 1 < count; i += 2) {
    if (int64_t{columns[i]} > int64_t{end} + 1) {
      PaintRun(output, columns[start], end, row, width);
      start = i;
    }
    end = columns[i + 1];
  }
  PaintRun(output, columns[start], end, row, width);
}

}  // namespace nivrafill

#include "sampled_fill.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "insertion_sort.h"

namespace nivrafill {

namespace {

// Far vertices keep their direction; every row and column computation below
// stays well inside the range of a double's exact integers.
constexpr double kFar = 1099511627776.0;  // 2^40

double Held(double v) { return std::clamp(v, -kFar, kFar); }

// A pixel position held to just outside [0, limit), as an int32.
int32_t Whole(int64_t v, int32_t limit) { return static_cast<int32_t>(std::clamp<int64_t>(v, -1, limit)); }

// Rows are found for every segment and columns for every crossing: integer
// ceil and floor cost less than std::ceil and std::floor without SSE4.1,
// and are exact for held values and what lies between them.
int64_t Ceil(double v) {
  const auto t = static_cast<int64_t>(v);
  return t + (static_cast<double>(t) < v);
}
int64_t Floor(double v) {
  const auto t = static_cast<int64_t>(v);
  return t - (static_cast<double>(t) > v);
}

// The rows whose centre line y + 1/2 the segment crosses, y0 <= y + 1/2 <
// y1: the vertex between two segments counts once. y - 1/2 is exact where
// it is near a whole number, so the test is GDAL's to the bit.
int64_t RowAbove(double y) { return Ceil(y - 0.5); }
int32_t FirstCrossedRow(double y0, int32_t height) {
  return static_cast<int32_t>(std::clamp<int64_t>(RowAbove(y0), -1, height));
}
int32_t LastCrossedRow(double y1, int32_t height) {
  return static_cast<int32_t>(std::clamp<int64_t>(RowAbove(y1) - 1, -1, height));
}

bool RunBefore(const Run& a, const Run& b) { return a.Y != b.Y ? a.Y < b.Y : a.X1 < b.X1; }

double XAt(const auto& s, double y) { return s.X0 + (y - s.Y0) * (s.X1 - s.X0) / (s.Y1 - s.Y0); }

// Whether OGR finds the ring clockwise (y up, in world coordinates), as GDAL
// asks before it fills: it fills every ring turned clockwise, and which
// horizontal segments it burns follows from their direction then. OGR sees
// the ring closed, and judges by the turn at the lowest vertex (the
// rightmost of the lowest), unless that vertex repeats or a neighbour lies
// within 1e-5 of it: then by the sign of the area.
bool ClockwiseForGdal(const WorldPoint* ring, int32_t count) {
  const bool closed = ring[count - 1].X == ring[0].X && ring[count - 1].Y == ring[0].Y;
  const int32_t n = closed ? count : count + 1;
  auto at = [&](int32_t i) -> const WorldPoint& { return ring[i == count ? 0 : i]; };
  if (n < 2) return true;
  int32_t v = 0;
  bool byArea = false;
  for (int32_t i = 1; i < n - 1; ++i) {
    const WorldPoint &p = at(i), &low = at(v);
    if (p.Y < low.Y || (p.Y == low.Y && p.X > low.X)) {
      v = i;
      byArea = false;
    } else if (p.Y == low.Y && p.X == low.X) {
      byArea = true;
    }
  }
  const WorldPoint& pivot = at(v);
  const WorldPoint& before = at(v == 0 ? n - 2 : v - 1);
  const WorldPoint& after = at(v + 1 >= n - 1 ? 0 : v + 1);
  auto near = [&](const WorldPoint& p) { return std::fabs(p.X - pivot.X) < 1e-5 && std::fabs(p.Y - pivot.Y) < 1e-5; };
  byArea = byArea || near(before) || near(after);
  const double turn = (after.X - pivot.X) * (before.Y - pivot.Y) - (before.X - pivot.X) * (after.Y - pivot.Y);
  if (!byArea && turn > 0) return false;
  if (!byArea && turn < 0) return true;
  double sum = at(0).X * (at(1).Y - at(n - 1).Y);
  for (int32_t i = 1; i < n - 1; ++i) sum += at(i).X * (at(i + 1).Y - at(i - 1).Y);
  sum += at(n - 1).X * (at(0).Y - at(n - 2).Y);
  return sum < 0;
}

}  // namespace

void SampledFill::Fill(const PolygonInput& poly, const ViewTransform& view, PixelRule rule, RunOutput& output) {
  const ScanPlan& plan = output.Plan();
  ReadRings(poly, view, rule == PixelRule::Touched, plan.Width, plan.Height);
  runs_.clear();
  if (!AddInsideRunsByRow(plan.Width, plan.Height)) AddInsideRuns(plan.Width, plan.Height);
  // The inside runs come in order; the few along edges are merged in, and
  // joined where they cover the same pixels.
  if (!flatRuns_.empty()) {
    std::sort(flatRuns_.begin(), flatRuns_.end(), RunBefore);
    mergedRuns_.resize(runs_.size() + flatRuns_.size());
    std::merge(runs_.begin(), runs_.end(), flatRuns_.begin(), flatRuns_.end(), mergedRuns_.begin(), RunBefore);
    runs_.swap(mergedRuns_);
  }
  if (rule == PixelRule::Touched) AddTouchedRuns(plan.Width, plan.Height);
  PaintRuns(rule == PixelRule::Touched || !flatRuns_.empty(), output);
}

// Every ring closed; a ring with a vertex that has no position is left out,
// as under the library's own rule. Unless all are wanted, a segment that
// crosses no row's centre line (most, on a detailed map) is left out: the
// centre rule never looks at it.
void SampledFill::ReadRings(const PolygonInput& poly, const ViewTransform& view, bool all, int32_t width,
                            int32_t height) {
  segments_.clear();
  flatRuns_.clear();
  const double offsetX = view.OffsetX + 0.5, offsetY = view.OffsetY + 0.5;
  const WorldPoint* ring = poly.Points;
  for (int32_t r = 0; r < poly.RingCount; ++r) {
    const int32_t n = std::max<int32_t>(poly.RingCounts[r], 1);
    const size_t start = segments_.size();
    // Room for every segment; each is written, and kept by moving on or not:
    // whether a segment crosses a centre line follows no pattern a branch
    // could predict.
    segments_.resize(start + static_cast<size_t>(n));
    Segment* next = segments_.data() + start;
    bool valid = true;
    auto pixel = [&](const WorldPoint& p, double& x, double& y) {
      x = view.ScaleX * p.X + offsetX;
      y = view.ScaleY * p.Y + offsetY;
      valid = valid && !std::isnan(x) && !std::isnan(y);
      x = Held(x);
      y = Held(y);
    };
    // The first row centre line at or past the vertex's y (0 on a ring
    // that is discarded, whose y may have no value).
    auto rowAbove = [&](double y) { return valid ? RowAbove(y) : 0; };
    double firstX, firstY, lastX, lastY;
    pixel(ring[0], firstX, firstY);
    lastX = firstX;
    lastY = firstY;
    const int64_t firstRow = rowAbove(firstY);
    int64_t lastRow = firstRow;
    for (int32_t i = 1; i <= n; ++i) {
      double x = firstX, y = firstY;
      int64_t row = firstRow;
      if (i < n) {
        pixel(ring[i], x, y);
        row = rowAbove(y);
      }
      const bool up = lastY <= y;
      *next = Segment{up ? lastX : x, up ? lastY : y, up ? x : lastX, up ? y : lastY};
      next += (all || row != lastRow) ? 1 : 0;
      if (y == lastY && static_cast<double>(row) + 0.5 == y && x != lastX) [[unlikely]] {
        flats_.push_back({lastX, x, row});
      }
      lastX = x;
      lastY = y;
      lastRow = row;
    }
    segments_.resize(valid ? static_cast<size_t>(next - segments_.data()) : start);
    if (!flats_.empty()) {
      if (valid) AddFlatRuns(ring, n, width, height);
      flats_.clear();
    }
    ring += n;
  }
}

// GDAL burns a horizontal segment on a row's centre line where, the ring
// turned clockwise, its x decreases: the centres of the pair of crossings
// its ends would make. Those where x increases it leaves to the crossings
// of the segments that leave the row.
void SampledFill::AddFlatRuns(const WorldPoint* ring, int32_t count, int32_t width, int32_t height) {
  const bool clockwise = ClockwiseForGdal(ring, count);
  for (const Flat& flat : flats_) {
    if (flat.Row < 0 || flat.Row >= height || (clockwise ? flat.From < flat.To : flat.To < flat.From)) continue;
    const int32_t x1 = Whole(Floor(std::min(flat.From, flat.To) + 0.5), width);
    const int32_t x2 = Whole(Floor(std::max(flat.From, flat.To) + 0.5) - 1, width);
    if (x1 <= x2) flatRuns_.push_back(Run{x1, x2, static_cast<int32_t>(flat.Row)});
  }
}

// Pixel x belongs to the pair of crossings (a, b) when a < x + 1/2 <= b:
// from floor(a + 1/2) to floor(b + 1/2) - 1, rounded as GDAL rounds.
void SampledFill::AddPairs(const double* crossings, size_t count, int32_t y, int32_t width) {
  for (size_t k = 0; k + 1 < count; k += 2) {
    const int32_t x1 = Whole(Floor(crossings[k] + 0.5), width);
    const int32_t x2 = Whole(Floor(crossings[k + 1] + 0.5) - 1, width);
    if (x1 <= x2) runs_.push_back(Run{x1, x2, y});
  }
}

// AddInsideRuns for a polygon of few crossings, as most on a map are: every
// crossing is computed at once into its row's place, and each row's few
// crossings are ordered by themselves, with no list of segments carried
// from row to row. False, having added nothing, for more crossings.
bool SampledFill::AddInsideRunsByRow(int32_t width, int32_t height) {
  constexpr size_t kMostCrossings = 1 << 16;
  spans_.clear();
  int32_t low = height, high = -1;
  size_t total = 0;
  for (uint32_t i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    if (!(s.Y0 < s.Y1)) continue;
    const int32_t first = std::max(FirstCrossedRow(s.Y0, height), 0);
    const int32_t last = std::min(LastCrossedRow(s.Y1, height), height - 1);
    if (first > last) continue;
    spans_.push_back({first, last, i});
    low = std::min(low, first);
    high = std::max(high, last);
    total += static_cast<size_t>(last - first) + 1;
  }
  if (total > kMostCrossings) return false;
  if (spans_.empty()) return true;
  // Each row's place: the count of crossings on the rows above it.
  const size_t rows = static_cast<size_t>(high - low) + 1;
  rowEnds_.assign(rows + 1, 0);
  for (const RowSpan& span : spans_) {
    ++rowEnds_[static_cast<size_t>(span.First - low)];
    --rowEnds_[static_cast<size_t>(span.Last - low) + 1];
  }
  uint32_t covering = 0, place = 0;
  for (size_t r = 0; r <= rows; ++r) {
    covering += rowEnds_[r];
    rowEnds_[r] = place;
    place += covering;
  }
  crossings_.resize(total);
  for (const RowSpan& span : spans_) {
    const Segment& s = segments_[span.Index];
    for (int32_t y = span.First; y <= span.Last; ++y) {
      crossings_[rowEnds_[static_cast<size_t>(y - low)]++] = XAt(s, y + 0.5);
    }
  }
  // Each row's place now ends where the next row's began.
  for (size_t r = 0, begin = 0; r < rows; begin = rowEnds_[r++]) {
    double* first = crossings_.data() + begin;
    double* last = crossings_.data() + rowEnds_[r];
    SortNearlySorted(first, last, std::less<double>());
    AddPairs(first, static_cast<size_t>(last - first), low + static_cast<int32_t>(r), width);
  }
  return true;
}

// Pixels whose centre lies inside: on each row, the crossings of the
// segments with the row's centre line, ordered, taken in pairs.
void SampledFill::AddInsideRuns(int32_t width, int32_t height) {
  starting_.clear();
  int32_t low = height, high = -1;
  for (uint32_t i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    if (!(s.Y0 < s.Y1)) continue;
    const int32_t first = FirstCrossedRow(s.Y0, height), last = LastCrossedRow(s.Y1, height);
    if (first > last) continue;
    starting_.push_back({first, i});
    low = std::min(low, first);
    high = std::max(high, first);
  }
  // Ordered by first row with a count of each row's segments: first rows
  // lie in the polygon's own few rows, and the order within a row is free.
  byFirstRow_.resize(starting_.size());
  if (!starting_.empty()) {
    rowEnds_.assign(static_cast<size_t>(high - low) + 2, 0);
    for (const Starting& s : starting_) ++rowEnds_[static_cast<size_t>(s.FirstRow - low) + 1];
    for (size_t r = 1; r < rowEnds_.size(); ++r) rowEnds_[r] += rowEnds_[r - 1];
    for (const Starting& s : starting_) byFirstRow_[rowEnds_[static_cast<size_t>(s.FirstRow - low)]++] = s;
  }
  active_.clear();
  size_t next = 0;
  // From the polygon's first row: a small polygon low on a tall target
  // would otherwise cost every row above it.
  const int32_t top = byFirstRow_.empty() ? height : byFirstRow_.front().FirstRow;
  for (int32_t y = std::max(top, 0); y < height && (next < byFirstRow_.size() || !active_.empty()); ++y) {
    const double centre = y + 0.5;
    // One pass drops the segments that ended and moves the rest to this row;
    // kept in order of x, the crossings stay nearly sorted from row to row.
    // Each is copied whole from a local: an update in place, then a copy,
    // would load what was just stored, at the cost of a stall.
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
      Active a = active_[i];
      if (a.LastRow < y) continue;
      a.X = a.X0 + (centre - a.Y0) * a.DX / a.DY;  // as XAt, to the bit
      active_[kept++] = a;
    }
    active_.resize(kept);
    const auto byX = [](const Active& a, const Active& b) { return a.X < b.X; };
    SortNearlySorted(active_.begin(), active_.end(), byX);
    entering_.clear();
    for (; next < byFirstRow_.size() && byFirstRow_[next].FirstRow <= y; ++next) {
      const Segment& s = segments_[byFirstRow_[next].Index];
      const int32_t last = LastCrossedRow(s.Y1, height);
      // Only on row 0: a segment wholly above the target.
      if (last < y) continue;
      entering_.push_back({s.X0, s.Y0, s.X1 - s.X0, s.Y1 - s.Y0, XAt(s, centre), last});
    }
    // Many may enter on one row (a star's spikes): sorted by themselves and
    // merged in, never inserted one by one.
    if (!entering_.empty()) {
      std::sort(entering_.begin(), entering_.end(), byX);
      merged_.resize(active_.size() + entering_.size());
      std::merge(active_.begin(), active_.end(), entering_.begin(), entering_.end(), merged_.begin(), byX);
      active_.swap(merged_);
    }
    crossings_.resize(active_.size());
    for (size_t k = 0; k < active_.size(); ++k) crossings_[k] = active_[k].X;
    AddPairs(crossings_.data(), crossings_.size(), y, width);
  }
}

// Pixels the outline meets: pixel (x, y) is the open square (x, x + 1) x
// (y, y + 1), so an outline along the border between two pixels adds
// neither of them.
void SampledFill::AddTouchedRuns(int32_t width, int32_t height) {
  for (const Segment& s : segments_) {
    const int32_t first = Whole(Floor(s.Y0), height);
    const int32_t last = Whole(Ceil(s.Y1) - 1, height);
    for (int32_t y = std::max(first, 0); y <= std::min(last, height - 1); ++y) {
      double xa = s.X0, xb = s.X1;
      if (s.Y0 < s.Y1) {
        xa = XAt(s, std::max(s.Y0, static_cast<double>(y)));
        xb = XAt(s, std::min(s.Y1, y + 1.0));
      }
      const int32_t x1 = Whole(Floor(std::min(xa, xb)), width);
      const int32_t x2 = Whole(Ceil(std::max(xa, xb)) - 1, width);
      if (x1 <= x2) runs_.push_back(Run{x1, x2, y});
    }
  }
}

// Merged, each pixel is painted once however many runs cover it.
void SampledFill::PaintRuns(bool merge, RunOutput& output) {
  if (merge && !std::is_sorted(runs_.begin(), runs_.end(), RunBefore)) std::sort(runs_.begin(), runs_.end(), RunBefore);
  for (size_t i = 0; i < runs_.size();) {
    Run run = runs_[i++];
    while (merge && i < runs_.size() && runs_[i].Y == run.Y && runs_[i].X1 <= run.X2 + 1) {
      run.X2 = std::max(run.X2, runs_[i++].X2);
    }
    output.Span(run.X1, run.X2, run.Y);
  }
}

}  // namespace nivrafill

#include "active_edges.h"

#include <algorithm>
#include <limits>

#include "insertion_sort.h"

namespace nivrafill {

namespace {

struct ByColumn {
  bool operator()(const ActiveEdge& a, const ActiveEdge& b) const { return a.Column < b.Column; }
};

}  // namespace

StepResult StepActiveScalar(const ActiveArrays& edges, size_t count, int32_t row) {
  // NOTE: restrict: the arrays never overlap, and without it each store would
  // make the compiler load the other arrays' values again.
  double* __restrict x = edges.X;
  double* __restrict slope = edges.Slope;
  int32_t* __restrict bottom = edges.Bottom;
  int32_t* __restrict column = edges.Column;
  size_t kept = 0;
  size_t outOfOrder = count;
  int32_t previous = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < count; ++i) {
    const int32_t last = bottom[i];
    if (last < row) continue;
    const double s = slope[i];
    const double moved = x[i] + s;
    const int32_t c = PixelColumn(moved);
    if (previous > c && outOfOrder == count) outOfOrder = kept;
    previous = c;
    x[kept] = moved;
    slope[kept] = s;
    bottom[kept] = last;
    column[kept] = c;
    ++kept;
  }
  return {kept, std::min(outOfOrder, kept)};
}

ActiveEdges::ActiveEdges() {
  // Room at load; a load that cannot get it grows on first use.
  try {
    Grow();
  } catch (...) {
  }
}

// x_ last: when a resize throws, x_ is no longer than the others, and
// Append measures the room by x_.
void ActiveEdges::Grow() {
  const size_t length = std::max<size_t>(128, 2 * x_.size());
  runFirst_.resize(length);
  runLast_.resize(length);
  column_.resize(length);
  bottom_.resize(length);
  slope_.resize(length);
  x_.resize(length);
}

// The entering edges are sorted by themselves and merged in from the
// right, so that the cost stays linear in the list however many join.
void ActiveEdges::MergeEntering(size_t stepped) {
  entering_.clear();
  for (size_t i = stepped; i < size_; ++i) entering_.push_back(At(i));
  if (entering_.size() <= 16) {
    InsertionSort(entering_.begin(), entering_.end(), ByColumn{});
  } else {
    std::sort(entering_.begin(), entering_.end(), ByColumn{});
  }
  size_t kept = stepped;
  size_t joining = entering_.size();
  size_t place = size_;
  while (joining > 0) {
    --place;
    if (kept > 0 && column_[kept - 1] > entering_[joining - 1].Column) {
      --kept;
      Put(place, At(kept));
    } else {
      --joining;
      Put(place, entering_[joining]);
    }
  }
}

void ActiveEdges::SortFrom(size_t first) {
  double* __restrict x = x_.data();
  double* __restrict slope = slope_.data();
  int32_t* __restrict bottom = bottom_.data();
  int32_t* __restrict column = column_.data();
  for (size_t i = std::max<size_t>(first, 1); i < size_; ++i) {
    const int32_t c = column[i];
    if (c >= column[i - 1]) continue;
    const double keyX = x[i];
    const double keySlope = slope[i];
    const int32_t keyBottom = bottom[i];
    size_t k = i;
    do {
      x[k] = x[k - 1];
      slope[k] = slope[k - 1];
      bottom[k] = bottom[k - 1];
      column[k] = column[k - 1];
      --k;
    } while (k > 0 && c < column[k - 1]);
    x[k] = keyX;
    slope[k] = keySlope;
    bottom[k] = keyBottom;
    column[k] = c;
  }
}

int32_t ActiveEdges::LowestBottom() const {
  int32_t lowest = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < size_; ++i) lowest = std::min(lowest, bottom_[i]);
  return lowest;
}

}  // namespace nivrafill

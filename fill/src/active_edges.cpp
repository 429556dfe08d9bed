#include "active_edges.h"

#include <algorithm>
#include <limits>

#include "insertion_sort.h"

namespace nivrafill {

namespace {

constexpr size_t kFewEntering = 4;
// From this many edges on, a wide join of the pairs pays for its set-up.
constexpr size_t kWideJoinEdges = 16;

struct ByColumn {
  bool operator()(const ActiveEdge& a, const ActiveEdge& b) const { return a.Column < b.Column; }
};

}  // namespace

StepResult StepActiveScalar(const ActiveArrays& edges, size_t count, int32_t row) {
  // NOTE: restrict, or every store would reload the other arrays' pointers' targets.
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

size_t JoinPairsScalar(const int32_t* columns, size_t count, const RowRuns& runs) {
  const size_t paired = count & ~size_t{1};
  if (paired == 0) return 0;
  size_t joined = 0;
  size_t start = 0;
  for (size_t i = 2; i < paired; i += 2) {
    if (int64_t{columns[i]} > int64_t{columns[i - 1]} + 1) {
      runs.First[joined] = columns[start];
      runs.Last[joined] = columns[i - 1];
      ++joined;
      start = i;
    }
  }
  runs.First[joined] = columns[start];
  runs.Last[joined] = columns[paired - 1];
  return joined + 1;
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

// A few entering edges are inserted where they belong. More are sorted by
// themselves and merged in from the right, so that the cost stays linear in
// the list however many join.
void ActiveEdges::JoinEntering(size_t stepped) {
  if (size_ - stepped <= kFewEntering) {
    SortFrom(stepped);
    return;
  }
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

void ActiveEdges::Step(int32_t row) {
#if defined(NIVRAFILL_HAS_WIDE_STEP)
  const StepResult r = kHasAvx512Vl && size_ >= 16 ? StepActiveAvx512(Arrays(), size_, row) : StepActiveScalar(Arrays(), size_, row);
#else
  const StepResult r = StepActiveScalar(Arrays(), size_, row);
#endif
  size_ = r.Kept;
  if (r.OutOfOrder < size_) SortFrom(r.OutOfOrder);
}

void ActiveEdges::SortFrom(size_t first) {
  for (size_t i = std::max<size_t>(first, 1); i < size_; ++i) {
    const int32_t c = column_[i];
    if (c >= column_[i - 1]) continue;
    const ActiveEdge key = At(i);
    size_t k = i;
    for (; k > 0 && c < column_[k - 1]; --k) Put(k, At(k - 1));
    Put(k, key);
  }
}

size_t ActiveEdges::JoinPairs() {
  const RowRuns runs{runFirst_.data(), runLast_.data()};
#if defined(NIVRAFILL_HAS_WIDE_STEP)
  if (kHasAvx512Vl && size_ >= kWideJoinEdges) return JoinPairsAvx512(column_.data(), size_, runs);
#endif
  return JoinPairsScalar(column_.data(), size_, runs);
}

int32_t ActiveEdges::LowestBottom() const {
  int32_t lowest = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < size_; ++i) lowest = std::min(lowest, bottom_[i]);
  return lowest;
}

}  // namespace nivrafill

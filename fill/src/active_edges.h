// The edges that cross the scan converter's current row, ordered by column.
// Each field is an array of its own, so that stepping a row runs over whole
// registers: on a dense outline a row has hundreds of edges.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device_coords.h"
#include "edges.h"
#include "processor.h"

namespace nivrafill {

// One edge on the current row: its x there and the pixel column it rounds to.
struct ActiveEdge {
  double X;
  double Slope;
  int32_t Bottom;
  int32_t Column;
};

// The arrays of the fields, each from the first edge.
struct ActiveArrays {
  double* X;
  double* Slope;
  int32_t* Bottom;
  int32_t* Column;
};

// Runs of a row, by first and last column.
struct RowRuns {
  int32_t* First;
  int32_t* Last;
};

// A step's edges kept, and the first of them that lies left of the one
// before it (Kept when none does).
struct StepResult {
  size_t Kept;
  size_t OutOfOrder;
};

StepResult StepActiveScalar(const ActiveArrays& edges, size_t count, int32_t row);

class ActiveEdges {
 public:
  // Room past the last edge that a wide step may write: it writes whole
  // registers of eight edges.
  static constexpr size_t kStepSlack = 8;
  // Up to this many edges joining on a row are inserted one by one.
  static constexpr size_t kFewEntering = 4;

  ActiveEdges();

  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }

  // An edge entering on its first row, behind the others until
  // JoinEntering puts the entering ones, from `stepped` on, in their places.
  void Append(const Edge& e) {
    if (size_ + kStepSlack >= x_.size()) Grow();
    x_[size_] = e.X;
    slope_[size_] = e.Slope;
    bottom_[size_] = e.Bottom;
    column_[size_] = PixelColumn(e.X);
    ++size_;
  }
  // Inline: a small shape's rows call it with an edge or two, mostly in order.
  void JoinEntering(size_t stepped) {
    if (size_ - stepped > kFewEntering) {
      MergeEntering(stepped);
      return;
    }
    for (size_t i = std::max<size_t>(stepped, 1); i < size_; ++i) {
      if (column_[i] < column_[i - 1]) {
        SortFrom(i);
        return;
      }
    }
  }

  // Drops the edges that ended above the row, moves the others down to it
  // and orders them again where two crossed.
  void Step(int32_t row) {
    const ProcessorPaths& paths = kProcessorPaths;
    const StepResult r = size_ >= paths.WideStepFrom ? paths.StepActiveWide(Arrays(), size_, row)
                                                     : StepActiveScalar(Arrays(), size_, row);
    size_ = r.Kept;
    if (r.OutOfOrder < size_) SortFrom(r.OutOfOrder);
  }

  const int32_t* Columns() const { return column_.data(); }
  // True when the row's pairs are joined before they are painted: JoinPairs
  // then puts the joined runs in RunFirst and RunLast. Otherwise they are
  // joined as they are painted.
  bool JoinsWide() const { return size_ >= kProcessorPaths.WideJoinFrom; }
  size_t JoinPairs() {
    return kProcessorPaths.JoinPairsWide(column_.data(), size_, {runFirst_.data(), runLast_.data()});
  }
  const int32_t* RunFirst() const { return runFirst_.data(); }
  const int32_t* RunLast() const { return runLast_.data(); }
  int32_t LowestBottom() const;

  ActiveEdge At(size_t i) const { return ActiveEdge{x_[i], slope_[i], bottom_[i], column_[i]}; }
  void Put(size_t i, const ActiveEdge& e) {
    x_[i] = e.X;
    slope_[i] = e.Slope;
    bottom_[i] = e.Bottom;
    column_[i] = e.Column;
  }

 private:
  ActiveArrays Arrays() { return {x_.data(), slope_.data(), bottom_.data(), column_.data()}; }
  void Grow();
  void MergeEntering(size_t stepped);
  // Insertion sort of the edges from `first` on, those before in order.
  void SortFrom(size_t first);

  // At least kStepSlack longer than the edges; x_ is no longer than the
  // others (see Grow).
  std::vector<double> x_;
  std::vector<double> slope_;
  std::vector<int32_t> bottom_;
  std::vector<int32_t> column_;
  // Apart, not as pairs: a run's two ends read as one 8-byte load would
  // wait for the cache behind the two 4-byte stores that wrote them.
  std::vector<int32_t> runFirst_;
  std::vector<int32_t> runLast_;
  size_t size_ = 0;
  // The entering edges of a row, sorted before they are merged in.
  std::vector<ActiveEdge> entering_;
};

}  // namespace nivrafill

// Even-odd runs found without ordering a row's crossings: each row keeps two
// bit masks over its columns, one with the parity of the crossings at each
// column and one with the columns that have any.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "edges.h"
#include "run_output.h"

namespace nivrafill {

// A pixel lies in a run between a pair of ordered crossings, both ends
// included, exactly when an odd number of crossings lie left of it or one
// lies on it. That holds when every row has an even number of crossings,
// as it has on every target of two rows or more. Pixels painted twice
// count once, so this is not for xor.
class CrossingScan {
 public:
  // Paints the runs of the edges, all within the target's rows, and of the
  // visible horizontal segments (IsVisible), each as one run.
  void Scan(std::span<const Edge> edges, std::span<const DeviceSegment> horizontals, RunOutput& output);

 private:
  // The rows being marked, and the mask words and rows that hold marks.
  struct Band {
    int32_t Top;
    int32_t Bottom;
    int32_t LastMarked;
  };

  void Prepare(int32_t width, size_t edges);
  size_t LinkBands(std::span<const Edge> edges, std::span<const DeviceSegment> horizontals, int32_t firstRow,
                   int32_t lastRow);
  // The mask bit of a column (see Prepare): those beyond a side share the
  // bit of that side.
  uint32_t MaskBit(DeviceCoord column) const {
    return static_cast<uint32_t>(std::clamp<DeviceCoord>(column, -1, width_) + 1);
  }
  void MarkRun(int32_t row, DeviceCoord left, DeviceCoord right, Band& band);
  bool StepEdge(Edge& e, Band& band);
  void StepEdges(Band& band);
  void PaintRow(const Band& band, int32_t row, RunOutput& output);

  // Per band row and mask word: the parity, then the presence.
  std::vector<uint64_t> masks_;
  // Per band row: a bit for each mask word that holds marks.
  std::vector<uint64_t> occupied_;
  int32_t occupancyWords_ = 0;
  // The edges that go on below the band marked last; Top is the next row
  // to mark and X their x there.
  std::vector<Edge> stepped_;
  // The first edge of each band and the next of the same band, or -1.
  std::vector<int32_t> bandFirst_;
  std::vector<int32_t> nextInBand_;
  std::vector<int32_t> bandFirstHorizontal_;
  std::vector<int32_t> nextHorizontal_;
  int32_t width_ = 0;
  int32_t words_ = 0;
  uint64_t lastWordColumns_ = 0;
  // Set while masks may hold marks: a call that ended by an exception
  // leaves them to be cleared by the next.
  bool dirty_ = false;
};

}  // namespace nivrafill

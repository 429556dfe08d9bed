#include "crossing_scan.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace nivrafill {

namespace {

// Rows marked before they are painted: their masks stay in the caches.
constexpr int32_t kBandRows = 64;

// Bit i of the result is the parity of bits 0 .. i of v.
inline uint64_t PrefixParity(uint64_t v) {
  v ^= v << 1;
  v ^= v << 2;
  v ^= v << 4;
  v ^= v << 8;
  v ^= v << 16;
  v ^= v << 32;
  return v;
}

}  // namespace

void CrossingScan::Prepare(int32_t width, size_t edges) {
  // Mask bit m is column m - 1: bit 0 stands for every column left of the
  // target and bit width + 1 for every column right of it.
  const int32_t words = (width + 2 + 63) / 64;
  const size_t need = 2 * static_cast<size_t>(kBandRows) * static_cast<size_t>(words);
  if (dirty_ || masks_.size() < need) masks_.assign(std::max(need, masks_.size()), 0);
  const int32_t occupancyWords = (words + 63) / 64;
  const size_t occupancy = static_cast<size_t>(kBandRows) * static_cast<size_t>(occupancyWords);
  if (dirty_ || occupied_.size() < occupancy) occupied_.assign(std::max(occupancy, occupied_.size()), 0);
  occupancyWords_ = occupancyWords;
  if (stepped_.capacity() < edges) stepped_.reserve(edges);
  stepped_.clear();
  width_ = width;
  words_ = words;
  // Bits m <= width of the last word: none where width + 1 starts it.
  const int32_t inLastWord = width + 1 - 64 * (words - 1);
  lastWordColumns_ = inLastWord >= 64 ? ~uint64_t{0} : (uint64_t{1} << inLastWord) - 1;
}

namespace {

// Links items to the band of their row: first[band] is the last item given,
// next[item] the one given before it in the same band, or -1.
template <class Item, class RowOf>
void Link(std::span<const Item> items, RowOf rowOf, int32_t firstRow, std::vector<int32_t>& first,
          std::vector<int32_t>& next) {
  if (next.size() < items.size()) next.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto band = static_cast<size_t>((rowOf(items[i]) - firstRow) / kBandRows);
    next[i] = first[band];
    first[band] = static_cast<int32_t>(i);
  }
}

}  // namespace

size_t CrossingScan::LinkBands(std::span<const Edge> edges, std::span<const DeviceSegment> horizontals,
                               int32_t firstRow, int32_t lastRow) {
  const size_t bands = static_cast<size_t>((lastRow - firstRow) / kBandRows) + 1;
  bandFirst_.assign(bands, -1);
  bandFirstHorizontal_.assign(bands, -1);
  Link(
      edges, [](const Edge& e) { return e.Top; }, firstRow, bandFirst_, nextInBand_);
  Link(
      horizontals, [](const DeviceSegment& s) { return static_cast<int32_t>(s.Y0); }, firstRow, bandFirstHorizontal_,
      nextHorizontal_);
  return bands;
}

void CrossingScan::Scan(std::span<const Edge> edges, std::span<const DeviceSegment> horizontals, RunOutput& output) {
  int32_t firstRow = output.Plan().Height - 1;
  int32_t lastRow = 0;
  for (const Edge& e : edges) {
    firstRow = std::min(firstRow, e.Top);
    lastRow = std::max(lastRow, e.Bottom);
  }
  for (const DeviceSegment& s : horizontals) {
    firstRow = std::min(firstRow, static_cast<int32_t>(s.Y0));
    lastRow = std::max(lastRow, static_cast<int32_t>(s.Y0));
  }
  if (firstRow > lastRow) return;
  Prepare(output.Plan().Width, edges.size());
  const size_t bands = LinkBands(edges, horizontals, firstRow, lastRow);
  dirty_ = true;
  for (size_t b = 0; b < bands; ++b) {
    if (stepped_.empty() && bandFirst_[b] < 0 && bandFirstHorizontal_[b] < 0) continue;
    const int32_t top = firstRow + static_cast<int32_t>(b) * kBandRows;
    Band band{top, std::min(top + (kBandRows - 1), lastRow), top};
    StepEdges(band);
    for (int32_t i = bandFirst_[b]; i >= 0; i = nextInBand_[static_cast<size_t>(i)]) {
      Edge e = edges[static_cast<size_t>(i)];
      if (!StepEdge(e, band)) stepped_.push_back(e);
    }
    for (int32_t i = bandFirstHorizontal_[b]; i >= 0; i = nextHorizontal_[static_cast<size_t>(i)]) {
      const DeviceSegment& s = horizontals[static_cast<size_t>(i)];
      MarkRun(static_cast<int32_t>(s.Y0), std::min(s.X0, s.X1), std::max(s.X0, s.X1), band);
    }
    for (int32_t row = top; row <= band.LastMarked; ++row) PaintRow(band, row, output);
  }
  dirty_ = false;
}

// Marks columns left .. right of the row as present: painted however the
// crossings fall.
void CrossingScan::MarkRun(int32_t row, DeviceCoord left, DeviceCoord right, Band& band) {
  const uint32_t first = MaskBit(left);
  const uint32_t last = MaskBit(right);
  const auto bandRow = static_cast<size_t>(row - band.Top);
  uint64_t* present = &masks_[2 * bandRow * static_cast<size_t>(words_) + 1];
  uint64_t* occupied = &occupied_[bandRow * static_cast<size_t>(occupancyWords_)];
  for (uint32_t w = first >> 6; w <= last >> 6; ++w) {
    const uint32_t from = w == first >> 6 ? first & 63 : 0;
    const uint32_t to = w == last >> 6 ? last & 63 : 63;
    present[2 * w] |= (~uint64_t{0} >> (63 - to)) & (~uint64_t{0} << from);
    occupied[w >> 6] |= uint64_t{1} << (w & 63);
  }
  band.LastMarked = std::max(band.LastMarked, row);
}

// Marks the edge's crossings of the band's rows; false while it goes on
// below them.
inline bool CrossingScan::StepEdge(Edge& e, Band& band) {
  const int32_t last = std::min(e.Bottom, band.Bottom);
  double x = e.X;
  const auto rowStride = 2 * static_cast<size_t>(words_);
  const auto occupancyStride = static_cast<size_t>(occupancyWords_);
  const auto first = static_cast<size_t>(e.Top - band.Top);
  uint64_t* masks = masks_.data() + first * rowStride;
  uint64_t* occupied = occupied_.data() + first * occupancyStride;
  for (int32_t row = e.Top; row <= last; ++row) {
    const uint32_t m = MaskBit(PixelColumn(x));
    const uint64_t bit = uint64_t{1} << (m & 63);
    uint64_t* at = masks + 2 * (m >> 6);
    at[0] ^= bit;
    at[1] |= bit;
    occupied[m >> 12] |= uint64_t{1} << ((m >> 6) & 63);
    masks += rowStride;
    occupied += occupancyStride;
    x = x + e.Slope;
  }
  band.LastMarked = std::max(band.LastMarked, last);
  if (e.Bottom <= band.Bottom) return true;
  e.X = x;
  e.Top = band.Bottom + 1;
  return false;
}

void CrossingScan::StepEdges(Band& band) {
  for (size_t i = 0; i < stepped_.size();) {
    if (StepEdge(stepped_[i], band)) {
      stepped_[i] = stepped_.back();
      stepped_.pop_back();
    } else {
      ++i;
    }
  }
}

// Paints the row's runs and clears its masks. Only the words that hold
// marks are read: between them every pixel is painted or none.
void CrossingScan::PaintRow(const Band& band, int32_t row, RunOutput& output) {
  const auto bandRow = static_cast<size_t>(row - band.Top);
  uint64_t* masks = &masks_[2 * bandRow * static_cast<size_t>(words_)];
  uint64_t* occupied = &occupied_[bandRow * static_cast<size_t>(occupancyWords_)];
  uint64_t odd = 0;       // all ones while an odd number of crossings lie left
  uint64_t previous = 0;  // the top painted bit of the word before, as bit 0
  int32_t start = 0;
  bool open = false;
  int32_t last = -1;
  for (int32_t o = 0; o < occupancyWords_; ++o) {
    uint64_t words = occupied[o];
    occupied[o] = 0;
    while (words != 0) {
      const int32_t w = 64 * o + std::countr_zero(words);
      words &= words - 1;
      if (w != last + 1) {
        // The words skipped are painted in full or not at all.
        if (open && odd == 0) {
          output.CrowdedSpanInside(start, 64 * last + 62, row);
          open = false;
        }
        previous = odd & 1;
      }
      last = w;
      uint64_t* at = masks + 2 * w;
      const uint64_t t = at[0];
      const uint64_t inclusive = PrefixParity(t);
      uint64_t painted = (inclusive ^ t ^ odd) | at[1];
      at[0] = 0;
      at[1] = 0;
      odd ^= uint64_t{0} - (inclusive >> 63);
      if (w == 0) painted &= ~uint64_t{1};
      if (w == words_ - 1) painted &= lastWordColumns_;
      // Bits where painting starts or stops.
      uint64_t turns = painted ^ ((painted << 1) | previous);
      previous = painted >> 63;
      const int32_t base = 64 * w - 1;
      if (open && turns != 0) {
        output.CrowdedSpanInside(start, base + std::countr_zero(turns) - 1, row);
        turns &= turns - 1;
        open = false;
      }
      while (turns != 0) {
        start = base + std::countr_zero(turns);
        turns &= turns - 1;
        if (turns == 0) {
          open = true;
          break;
        }
        output.CrowdedSpanInside(start, base + std::countr_zero(turns) - 1, row);
        turns &= turns - 1;
      }
    }
  }
  if (open) output.CrowdedSpanInside(start, 64 * last + 62, row);
}

}  // namespace nivrafill

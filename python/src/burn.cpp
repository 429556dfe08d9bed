#include "burn.h"

#include <cfloat>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "cores.h"

namespace nivrafill::binding {
namespace {

// Arrays smaller than this are burned by the calling thread alone: a second
// thread would cost more than it saves.
constexpr size_t kTwoThreadBytes = 1 << 20;

struct Burn {
  const Parts& Shapes;
  std::span<const NivraRun> Runs;
  const int32_t* RunCounts;
  const Grid& Raster;
  bool AllTouched;
  bool WalkRings;
};

// The burn of the rows given: each thread writes its own rows only.
template <class T>
void BurnRows(const Burn& burn, const BurnTarget& target, const Rows& rows) {
  const Grid& grid = burn.Raster;
  auto* out = static_cast<T*>(target.Out);
  const auto* table = static_cast<const T*>(target.Table);
  RunCursor polygons(burn.Runs.data(), burn.RunCounts);
  ForEachPart(burn.Shapes,
              [&](size_t s, const WorldPoint* points, const int32_t* counts, int32_t rings, PartKind kind) {
                const T value = table[s + 1];
                auto plot = [&](int64_t x, int64_t y, int32_t) {
                  if (rows.Hold(y)) out[y * grid.Width + x] = value;
                };
                if (kind > kHole) {
                  BurnPart(grid, points, counts[0], kind, burn.AllTouched, plot, false, rows);
                  return;
                }
                for (const NivraRun& run : polygons.Next()) {
                  if (!rows.Hold(run.Y)) continue;
                  T* row = out + int64_t{run.Y} * grid.Width;
                  std::fill(row + run.X1, row + run.X2 + 1, value);
                }
                // With all_touched, gdal_rasterize burns the pixels whose centre is
                // inside (the runs then), and walks each ring as a line.
                for (int32_t r = 0; burn.WalkRings && r < rings; points += counts[r++]) {
                  BurnPart(grid, points, counts[r], kLine, true, plot, true, rows);
                }
              });
}

void BurnRows(const Burn& burn, const BurnTarget& target, const Rows& rows) {
  switch (target.ItemSize) {
    case 1:
      return BurnRows<uint8_t>(burn, target, rows);
    case 2:
      return BurnRows<uint16_t>(burn, target, rows);
    case 4:
      return BurnRows<uint32_t>(burn, target, rows);
    default:
      return BurnRows<uint64_t>(burn, target, rows);
  }
}

// The row that parts the burn's work in two about equal halves: each run
// costs for itself and its length, each point of a line or of a ring walked
// for the walk. Throws std::bad_alloc.
int64_t MiddleRow(const Burn& burn) {
  const Grid& grid = burn.Raster;
  std::vector<int64_t> work(static_cast<size_t>(grid.Height), 0);
  for (const NivraRun& run : burn.Runs) work[static_cast<size_t>(run.Y)] += 1 + (run.X2 - run.X1) / 16;
  ForEachPart(burn.Shapes, [&](size_t, const WorldPoint* points, const int32_t* counts, int32_t rings, PartKind kind) {
    if (kind <= kHole && !burn.WalkRings) return;
    int64_t n = 0;
    for (int32_t r = 0; r < rings; ++r) n += counts[r];
    for (int64_t i = 0; i < n; ++i) {
      const double y = grid.Row(points[i]);
      if (std::isnan(y)) continue;
      work[static_cast<size_t>(std::clamp<int64_t>(PixelOf(y), 0, grid.Height - 1))] += 4;
    }
  });
  int64_t total = 0;
  for (const int64_t w : work) total += w;
  int64_t sum = 0, row = 0;
  while (row < grid.Height && 2 * sum < total) sum += work[static_cast<size_t>(row++)];
  return row;
}

// GDAL's conversion of a sum into the band's type: integers rounded and
// held to the type's range (NaN as 0), float32 held to its finite range.
template <class T>
T Stored(double v) {
  if constexpr (std::is_integral_v<T>) {
    if (std::isnan(v)) return 0;
    // The limits as doubles: 2^63 and 2^64 for the 64-bit types, which no
    // cast may reach.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
    if (v <= low) return std::numeric_limits<T>::min();
    if (v >= high) return std::numeric_limits<T>::max();
    return static_cast<T>(std::round(v));
  } else if constexpr (std::is_same_v<T, float>) {
    if (std::isinf(v) || std::isnan(v)) return static_cast<float>(v);
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
  } else {
    return v;
  }
}

// With all_touched, a line's pixel is added once for the segment that
// reaches it first: not again for the same segment, nor for the next one
// where two segments meet (Bresenham's segments never repeat a pixel).
class LineAdds {
 public:
  explicit LineAdds(bool allTouched) : allTouched_(allTouched) {}

  void Start() {
    segment_ = -1;
    previous_.clear();
    current_.clear();
  }

  // Whether the pixel takes the line's value again.
  bool Adds(int64_t pixel, int32_t segment) {
    if (!allTouched_) return true;
    if (segment != segment_) NextSegment(segment);
    if (std::find(current_.begin(), current_.end(), pixel) != current_.end() ||
        std::binary_search(previous_.begin(), previous_.end(), pixel)) {
      return false;
    }
    current_.push_back(pixel);
    return true;
  }

 private:
  void NextSegment(int32_t segment) {
    // A segment that burned nothing (off the grid) leaves nothing to skip.
    if (segment == segment_ + 1) {
      previous_.swap(current_);
    } else {
      previous_.clear();
    }
    segment_ = segment;
    current_.clear();
    std::sort(previous_.begin(), previous_.end());
  }

  bool allTouched_;
  int32_t segment_ = -1;
  std::vector<int64_t> previous_, current_;
};

// A run of pixels each given `value`. Sums of integers of up to 32 bits and
// a whole value are exact in integers as in double: held to the range there,
// without a rounding per pixel, in lanes as wide as the type allows (a whole
// value beyond twice the type's range saturates as that bound does).
template <class T>
void AddRun(T* pixels, int64_t count, double value) {
  if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
    if (value == std::floor(value) && std::abs(value) < 0x1p40) {
      using Wide = std::conditional_t<(sizeof(T) < 4), int32_t, int64_t>;
      constexpr Wide low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
      constexpr int64_t reach = 2 * (int64_t{high} - int64_t{low});
      const auto whole = static_cast<Wide>(std::clamp(static_cast<int64_t>(value), -reach, reach));
      for (int64_t i = 0; i < count; ++i) {
        const Wide sum = static_cast<Wide>(pixels[i]) + whole;
        pixels[i] = static_cast<T>(sum < low ? low : sum > high ? high : sum);
      }
      return;
    }
  }
  for (int64_t i = 0; i < count; ++i) pixels[i] = Stored<T>(static_cast<double>(pixels[i]) + value);
}

template <class T>
void AddRows(const Burn& burn, const AddTarget& target, const double* values, const Rows& rows) {
  const Grid& grid = burn.Raster;
  T* out = static_cast<T*>(target.Out);
  RunCursor polygons(burn.Runs.data(), burn.RunCounts);
  LineAdds line(burn.AllTouched);
  ForEachPart(burn.Shapes,
              [&](size_t s, const WorldPoint* points, const int32_t* counts, int32_t rings, PartKind kind) {
                const double value = values[s];
                auto add = [&](int64_t x, int64_t y, int32_t) {
                  if (rows.Hold(y)) AddRun(out + y * grid.Width + x, 1, value);
                };
                auto addOnce = [&](int64_t x, int64_t y, int32_t segment) {
                  if (rows.Hold(y) && line.Adds(y * grid.Width + x, segment))
                    AddRun(out + y * grid.Width + x, 1, value);
                };
                if (kind == kPoints) return BurnPart(grid, points, counts[0], kind, burn.AllTouched, add, false, rows);
                if (kind == kLine) {
                  line.Start();
                  return BurnPart(grid, points, counts[0], kind, burn.AllTouched, addOnce, false, rows);
                }
                for (const NivraRun& run : polygons.Next()) {
                  if (rows.Hold(run.Y)) AddRun(out + int64_t{run.Y} * grid.Width + run.X1, run.X2 - run.X1 + 1, value);
                }
                // With all_touched, gdal_rasterize adds a polygon's value over the pixels
                // whose centre is inside (the runs then), and again along each ring as
                // along a line.
                for (int32_t r = 0; burn.WalkRings && r < rings; points += counts[r++]) {
                  line.Start();
                  BurnPart(grid, points, counts[r], kLine, true, addOnce, true, rows);
                }
              });
}

void AddRows(const Burn& burn, const AddTarget& target, const double* values, const Rows& rows) {
  const auto add = [&]<class T>() { AddRows<T>(burn, target, values, rows); };
  const char kind = target.Kind;
  switch (target.ItemSize) {
    case 1:
      return kind == 'i' ? add.operator()<int8_t>() : add.operator()<uint8_t>();
    case 2:
      return kind == 'i' ? add.operator()<int16_t>() : add.operator()<uint16_t>();
    case 4:
      return kind == 'f'   ? add.operator()<float>()
             : kind == 'i' ? add.operator()<int32_t>()
                           : add.operator()<uint32_t>();
    default:
      return kind == 'f'   ? add.operator()<double>()
             : kind == 'i' ? add.operator()<int64_t>()
                           : add.operator()<uint64_t>();
  }
}

// rowsWork(rows) over the whole grid: on the calling thread, or for an array
// of `bytes` or more with a core free, in two bands of rows on two threads.
template <class Work>
void InBands(const Burn& burn, size_t bytes, Work&& rowsWork) {
  const Grid& grid = burn.Raster;
  const Rows all{0, grid.Height};
  if (bytes < kTwoThreadBytes) return rowsWork(all);
  const BusyCore busy;
  const SpareCore spare;
  if (!spare) return rowsWork(all);
  int64_t middle = 0;
  try {
    middle = MiddleRow(burn);
  } catch (const std::bad_alloc&) {
    return rowsWork(all);
  }
  std::thread lower;
  try {
    lower = std::thread([&] { rowsWork(Rows{middle, grid.Height}); });
  } catch (const std::system_error&) {
    return rowsWork(all);
  }
  rowsWork(Rows{0, middle});
  lower.join();
}

size_t Bytes(const Grid& grid, size_t itemSize) {
  return static_cast<size_t>(grid.Width) * static_cast<size_t>(grid.Height) * itemSize;
}

}  // namespace

void AddShapes(const Parts& parts, std::span<const NivraRun> runs, const int32_t* runCounts, const AddTarget& target,
               const double* values, const Grid& grid, bool allTouched, bool walkRings) {
  const Burn burn{parts, runs, runCounts, grid, allTouched, walkRings};
  InBands(burn, Bytes(grid, target.ItemSize), [&](const Rows& rows) { AddRows(burn, target, values, rows); });
}

void BurnShapes(const Parts& parts, std::span<const NivraRun> runs, const int32_t* runCounts, const BurnTarget& target,
                const Grid& grid, bool allTouched, bool walkRings) {
  const Burn burn{parts, runs, runCounts, grid, allTouched, walkRings};
  InBands(burn, Bytes(grid, target.ItemSize), [&](const Rows& rows) { BurnRows(burn, target, rows); });
}

}  // namespace nivrafill::binding

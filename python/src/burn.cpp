#include "burn.h"

#include <new>
#include <system_error>
#include <thread>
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
  const BurnTarget& Target;
  const Grid& Raster;
  bool AllTouched;
  bool WalkRings;
};

// The burn of the rows given: each thread writes its own rows only.
template <class T>
void BurnRows(const Burn& burn, const Rows& rows) {
  const Grid& grid = burn.Raster;
  auto* out = static_cast<T*>(burn.Target.Out);
  const auto* table = static_cast<const T*>(burn.Target.Table);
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

void BurnRows(const Burn& burn, const Rows& rows) {
  switch (burn.Target.ItemSize) {
    case 1:
      return BurnRows<uint8_t>(burn, rows);
    case 2:
      return BurnRows<uint16_t>(burn, rows);
    case 4:
      return BurnRows<uint32_t>(burn, rows);
    default:
      return BurnRows<uint64_t>(burn, rows);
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

}  // namespace

void BurnShapes(const Parts& parts, std::span<const NivraRun> runs, const int32_t* runCounts, const BurnTarget& target,
                const Grid& grid, bool allTouched, bool walkRings) {
  const Burn burn{parts, runs, runCounts, target, grid, allTouched, walkRings};
  const Rows all{0, grid.Height};
  if (static_cast<size_t>(grid.Width) * static_cast<size_t>(grid.Height) * target.ItemSize < kTwoThreadBytes) {
    return BurnRows(burn, all);
  }
  const BusyCore busy;
  const SpareCore spare;
  if (!spare) return BurnRows(burn, all);
  int64_t middle = 0;
  try {
    middle = MiddleRow(burn);
  } catch (const std::bad_alloc&) {
    return BurnRows(burn, all);
  }
  std::thread lower;
  try {
    lower = std::thread([&] { BurnRows(burn, {middle, grid.Height}); });
  } catch (const std::system_error&) {
    return BurnRows(burn, all);
  }
  BurnRows(burn, {0, middle});
  lower.join();
}

}  // namespace nivrafill::binding

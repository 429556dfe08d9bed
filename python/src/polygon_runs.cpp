#include "polygon_runs.h"

#include <new>

namespace nivrafill::binding {

// Pixel (i, j) of the grid is centred on the library's device point (i, j):
// its matrix is the grid's, half a pixel back.
PolygonRuns::PolygonRuns(const Library& library, const Grid& grid) : library_(library) {
  library.InitBitmap(library.Context, grid.Width, 0, grid.Height, nullptr);
  library.SetMatrix(library.Context, grid.ScaleX, grid.ScaleY, grid.OffsetX - 0.5, grid.OffsetY - 0.5);
}

std::span<const NivraRun> PolygonRuns::Of(const WorldPoint* points, const int32_t* counts, int32_t rings) {
  int32_t count = library_.FillPolygonRuns(library_.Context, points, counts, rings, runs_.data(), Room());
  if (count > Room()) {
    runs_.resize(static_cast<size_t>(count));
    count = library_.FillPolygonRuns(library_.Context, points, counts, rings, runs_.data(), Room());
  }
  if (count < 0 || count > Room()) throw std::bad_alloc();
  return {runs_.data(), static_cast<size_t>(count)};
}

int32_t PolygonRuns::Room() const { return static_cast<int32_t>(std::min<size_t>(runs_.size(), INT32_MAX)); }

void AppendRuns(const Parts& parts, PolygonRuns& polygons, RunList& out) {
  ForEachPart(parts, [&](size_t, const WorldPoint* points, const int32_t* counts, int32_t rings, PartKind kind) {
    if (kind > kHole) return;
    const std::span<const NivraRun> runs = polygons.Of(points, counts, rings);
    out.Runs.insert(out.Runs.end(), runs.begin(), runs.end());
    out.Counts.push_back(static_cast<int32_t>(runs.size()));
  });
}

RunsPipeline::RunsPipeline(const Library& library, const Grid& grid)
    : polygons_(library, grid), worker_([this] { Work(); }) {}

bool RunsPipeline::Finish() {
  if (worker_.joinable()) {
    blocks_.Close();
    worker_.join();
  }
  return !outOfMemory_;
}

void RunsPipeline::Work() {
  while (const std::optional<PartsBlock*> block = blocks_.Pop()) {
    if (outOfMemory_) continue;  // the rest are let go: Finish tells the caller
    try {
      AppendRuns((*block)->View(), polygons_, (*block)->Runs);
    } catch (const std::bad_alloc&) {
      outOfMemory_ = true;
    }
  }
}

}  // namespace nivrafill::binding

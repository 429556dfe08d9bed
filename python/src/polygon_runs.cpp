#include "polygon_runs.h"

#include <cstring>
#include <new>

namespace nivrafill::binding {

// Pixel (i, j) of the grid is centred on the library's device point (i, j):
// its matrix is the grid's, half a pixel back.
PolygonRuns::PolygonRuns(const Library& library, int32_t rule, const Grid& grid)
    : library_(library), context_(library.CreateContext()) {
  if (context_ == nullptr) throw std::bad_alloc();
  library.SetPixelRule(context_, rule);
  library.InitBitmap(context_, grid.Width, 0, grid.Height, nullptr);
  library.SetMatrix(context_, grid.ScaleX, grid.ScaleY, grid.OffsetX - 0.5, grid.OffsetY - 0.5);
}

std::span<const NivraRun> PolygonRuns::Of(const WorldPoint* points, const int32_t* counts, int32_t rings) {
  int32_t count = library_.FillPolygonRuns(context_, points, counts, rings, runs_.data(), Room());
  if (count > Room()) {
    runs_.resize(static_cast<size_t>(count));
    count = library_.FillPolygonRuns(context_, points, counts, rings, runs_.data(), Room());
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

namespace {

template <class T>
void FillWith(void* items, size_t count, uint64_t value) {
  T item;
  std::memcpy(&item, &value, sizeof item);
  std::fill_n(static_cast<T*>(items), count, item);
}

}  // namespace

void ArrayFill::Run() const {
  switch (ItemSize) {
    case 1:
      return FillWith<uint8_t>(Items, Count, Value);
    case 2:
      return FillWith<uint16_t>(Items, Count, Value);
    case 4:
      return FillWith<uint32_t>(Items, Count, Value);
    case 8:
      return FillWith<uint64_t>(Items, Count, Value);
    default:
      return;
  }
}

SharedFill::SharedFill(const ArrayFill& whole)
    : whole_(whole), chunkItems_(kChunkBytes / std::max<size_t>(whole.ItemSize, 1)) {}

bool SharedFill::FillChunk() {
  const size_t first = next_.fetch_add(chunkItems_, std::memory_order_relaxed);
  if (whole_.ItemSize == 0 || first >= whole_.Count) return false;
  ArrayFill chunk = whole_;
  chunk.Items = static_cast<char*>(whole_.Items) + first * whole_.ItemSize;
  chunk.Count = std::min(chunkItems_, whole_.Count - first);
  chunk.Run();
  return true;
}

RunsPipeline::RunsPipeline(const Library& library, int32_t rule, const Grid& grid, SharedFill* fill)
    : polygons_(library, rule, grid), fill_(fill), worker_([this] { Work(); }) {}

bool RunsPipeline::Finish(PolygonRuns* here) {
  while (here != nullptr && !outOfMemory_) {
    const std::optional<PartsBlock*> block = blocks_.TryPop();
    if (!block || !Take(**block, *here)) break;
  }
  if (worker_.joinable()) {
    blocks_.Close();
    worker_.join();
  }
  return !outOfMemory_;
}

void RunsPipeline::Work() {
  for (;;) {
    std::optional<PartsBlock*> block = blocks_.TryPop();
    if (!block && fill_ != nullptr && fill_->FillChunk()) continue;
    if (!block) block = blocks_.Pop();
    if (!block) return;
    if (!outOfMemory_) Take(**block, polygons_);  // after a failure, the rest are let go: Finish tells the caller
  }
}

// False when memory ran out.
bool RunsPipeline::Take(PartsBlock& block, PolygonRuns& polygons) {
  try {
    AppendRuns(block.View(), polygons, block.Runs);
    return true;
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return false;
  }
}

}  // namespace nivrafill::binding

/*
 * Finds the pixel runs of polygons through a library context and fills an array, sharing both with
 * a second thread when a core is free. RunsFinder keeps jobs until Start manages to make a
 * RunsPipeline, then hands them to its worker; without one, Finish does them on the calling
 * thread. Both threads claim array chunks from one atomic counter and pop jobs from one queue. The
 * run lists may be read only once RunsFinder's Finish has returned true.
 */
#include "polygon_runs.h"

#include "drawing/view.h"

#include <cstring>
#include <new>
#include <system_error>

namespace nivrafill::binding {

PolygonRuns::PolygonRuns(const Library& library, int32_t rule, const Grid& grid)
    : library_(library), context_(library.CreateContext()) {
  if (context_ == nullptr) throw std::bad_alloc();
  library.SetPixelRule(context_, rule);
  library.InitBitmap(context_, grid.Width, 0, grid.Height, nullptr);
  const nivra::render::View view = nivra::render::ViewOfGrid(grid.ScaleX, grid.ScaleY, grid.OffsetX, grid.OffsetY);
  library.SetMatrix(context_, view.scaleX, view.scaleY, view.offsetX, view.offsetY);
}

// A count above the room given means that the runs did not fit: the buffer grows to that count and
// the polygon is run again. The span looks into this buffer, so it holds only until the next call.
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
    // Pushed even when 0, since RunCursor pairs counts with polygons by position.
    out.Counts.push_back(static_cast<int32_t>(runs.size()));
  });
}

std::vector<Parts> SplitParts(const Parts& all, size_t points) {
  std::vector<Parts> pieces;
  size_t firstShape = 0, firstPart = 0, firstPoint = 0;  // of the piece being made
  size_t part = 0, point = 0;                            // the next ones
  for (size_t s = 0; s < all.ShapeParts.size(); ++s) {
    for (int32_t p = 0; p < all.ShapeParts[s]; ++p) point += static_cast<size_t>(all.Counts[part++]);
    // A piece closes at the shape that brings it to the wanted points, so no shape is split. With
    // points = 100 and shapes of 60, 50 and 30 points, the pieces hold 110 and 30.
    if (point - firstPoint < points && s + 1 < all.ShapeParts.size()) continue;
    pieces.push_back({all.Points + firstPoint, all.Counts + firstPart, all.Kinds + firstPart,
                      all.ShapeParts.subspan(firstShape, s + 1 - firstShape)});
    firstShape = s + 1;
    firstPart = part;
    firstPoint = point;
  }
  return pieces;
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
  // Each claim is a range of its own, so two threads never fill the same items. With 10 items in
  // chunks of 4, claims start at 0, 4 and 8, the last filling 2; a claim at 12 answers false.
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
  // The caller helps to empty the queue, so each job needs a RunList of its own: both threads may
  // be appending at once.
  while (here != nullptr && !outOfMemory_) {
    const std::optional<RunsJob> job = jobs_.TryPop();
    if (!job || !Take(*job, *here)) break;
  }
  if (worker_.joinable()) {
    // Without Close the worker would wait in Pop for ever, and join with it.
    jobs_.Close();
    worker_.join();
  }
  return !outOfMemory_;
}

void RunsPipeline::Work() {
  for (;;) {
    std::optional<RunsJob> job = jobs_.TryPop();
    // Jobs go first: a chunk is filled only when the queue is empty, and the worker sleeps in Pop
    // only when no chunk is left.
    if (!job && fill_ != nullptr && fill_->FillChunk()) continue;
    if (!job) job = jobs_.Pop();
    if (!job) return;
    if (!outOfMemory_) Take(*job, polygons_);  // after a failure, the rest are let go: Finish tells the caller
  }
}

// False when memory ran out.
bool RunsPipeline::Take(const RunsJob& job, PolygonRuns& polygons) {
  try {
    AppendRuns(job.Shapes, polygons, *job.Runs);
    return true;
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return false;
  }
}

RunsFinder::RunsFinder(const Library& library, int32_t rule, const Grid& grid, const ArrayFill& fill)
    : library_(library), rule_(rule), grid_(grid), fill_(fill) {}

void RunsFinder::Start() {
  if (pipeline_) return;
  spare_.emplace();
  try {
    if (*spare_) pipeline_.emplace(library_, rule_, grid_, &fill_);
  } catch (const std::system_error&) {
  }
  // With no free core or no thread to be had, the core is given back and the jobs stay in kept_
  // for Finish.
  if (!pipeline_) {
    spare_.reset();
    return;
  }
  for (const RunsJob& job : kept_) pipeline_->Hand(job);
  kept_.clear();
}

void RunsFinder::Add(const RunsJob& job) {
  if (pipeline_) {
    pipeline_->Hand(job);
  } else {
    kept_.push_back(job);
  }
}

bool RunsFinder::Finish() {
  while (fill_.FillChunk()) {
  }
  try {
    PolygonRuns here(library_, rule_, grid_);
    if (pipeline_ && !pipeline_->Finish(&here)) return false;
    for (const RunsJob& job : kept_) AppendRuns(job.Shapes, here, *job.Runs);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace nivrafill::binding

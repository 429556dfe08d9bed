// Shapes as parts (polygons, lines, points), and their polygons' pixels on
// a grid as runs from the library's drawing contexts: found on the calling
// thread, or on a second thread while the calling one reads the next
// shapes, that thread also filling the new output while it waits. Nothing
// here touches Python.
#ifndef NIVRAFILL_PYTHON_POLYGON_RUNS_H
#define NIVRAFILL_PYTHON_POLYGON_RUNS_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "cores.h"
#include "hand_off.h"
#include "nivrafill.h"

namespace nivrafill::binding {

// What each part is: a polygon's first ring, one of its holes, a line
// string, or points each burned on its own.
enum PartKind : int8_t { kExterior = 0, kHole = 1, kLine = 2, kPoints = 3 };

// The grid burned into, and the transform from world to GDAL's pixel
// coordinates (pixel (i, j) covers [i, i + 1) x [j, j + 1)), computed in the
// order GDAL applies its inverse geotransform.
struct Grid {
  int32_t Width = 0;
  int32_t Height = 0;
  double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;

  double Column(const WorldPoint& p) const { return OffsetX + p.X * ScaleX; }
  double Row(const WorldPoint& p) const { return OffsetY + p.Y * ScaleY; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};

using CreateContextCall = NivraContext*(NIVRAFILL_CALL*)();
using DestroyContextCall = void(NIVRAFILL_CALL*)(NivraContext*);
using SetPixelRuleCall = void(NIVRAFILL_CALL*)(NivraContext*, int32_t);
using InitBitmapCall = void(NIVRAFILL_CALL*)(NivraContext*, int32_t, int32_t, int32_t, void*);
using SetMatrixCall = void(NIVRAFILL_CALL*)(NivraContext*, double, double, double, double);
using FillPolygonRunsCall = int32_t(NIVRAFILL_CALL*)(NivraContext*, const WorldPoint*, const int32_t*, int32_t,
                                                     NivraRun*, int32_t);

// The library's calls that find runs, as the binding finds them in the
// library it loaded.
struct Library {
  CreateContextCall CreateContext = nullptr;
  DestroyContextCall DestroyContext = nullptr;
  SetPixelRuleCall SetPixelRule = nullptr;
  InitBitmapCall InitBitmap = nullptr;
  SetMatrixCall SetMatrix = nullptr;
  FillPolygonRunsCall FillPolygonRuns = nullptr;
};

// Shapes as parts: each shape's number of parts (negative: none), each
// part's number of points and kind, the points of all parts in order. A
// hole follows its polygon's first ring.
struct Parts {
  const WorldPoint* Points = nullptr;
  const int32_t* Counts = nullptr;
  const int8_t* Kinds = nullptr;
  std::span<const int32_t> ShapeParts;
};

// Calls visit(shape, points, counts, ringCount, kind) for each polygon (its
// first ring and holes together) and each line or points part, in order.
template <class Visit>
void ForEachPart(const Parts& parts, Visit&& visit) {
  const WorldPoint* points = parts.Points;
  const int32_t* counts = parts.Counts;
  const int8_t* kinds = parts.Kinds;
  for (size_t s = 0; s < parts.ShapeParts.size(); ++s) {
    const int32_t* end = counts + std::max(parts.ShapeParts[s], 0);
    while (counts < end) {
      const auto kind = static_cast<PartKind>(*kinds);
      int32_t rings = 1, taken = counts[0];
      while (kind == kExterior && counts + rings < end && kinds[rings] == kHole) taken += counts[rings++];
      visit(s, points, counts, rings, kind);
      points += taken;
      counts += rings;
      kinds += rings;
    }
  }
}

// Polygons' runs in order: Counts[i] runs of the i-th polygon, each in
// order of row and column, none overlapping.
struct RunList {
  std::vector<NivraRun> Runs;
  std::vector<int32_t> Counts;
};

// The runs of polygons' pixels on the grid by a pixel rule, from a drawing
// context of its own: one thread's at a time.
class PolygonRuns {
 public:
  // Throws std::bad_alloc when there is no memory for the context.
  PolygonRuns(const Library& library, int32_t rule, const Grid& grid);
  PolygonRuns(const PolygonRuns&) = delete;
  PolygonRuns& operator=(const PolygonRuns&) = delete;
  ~PolygonRuns() { library_.DestroyContext(context_); }

  // The polygon's runs, valid until the next call; throws std::bad_alloc
  // when memory runs out.
  std::span<const NivraRun> Of(const WorldPoint* points, const int32_t* counts, int32_t rings);

 private:
  int32_t Room() const;

  Library library_;
  std::vector<NivraRun> runs_ = std::vector<NivraRun>(1024);
  NivraContext* context_;  // after the members that may throw: freed only once made
};

// Every polygon's runs appended to out; throws std::bad_alloc.
void AppendRuns(const Parts& parts, PolygonRuns& polygons, RunList& out);

// A block of shapes read as parts, and its polygons' runs once found.
struct PartsBlock {
  std::vector<WorldPoint> Points;
  std::vector<int32_t> Counts;
  std::vector<int8_t> Kinds;
  std::vector<int32_t> ShapeParts;
  RunList Runs;

  Parts View() const { return {Points.data(), Counts.data(), Kinds.data(), ShapeParts}; }
};

// Shapes whose polygons' runs are wanted, and the list they go to.
struct RunsJob {
  Parts Shapes;
  RunList* Runs = nullptr;
};

// The parts cut between shapes into pieces of at least `points` points
// each, but the last.
std::vector<Parts> SplitParts(const Parts& all, size_t points);

// An array to fill with one value: rasterize's new output.
struct ArrayFill {
  void* Items = nullptr;
  size_t Count = 0;
  size_t ItemSize = 0;  // 1, 2, 4 or 8; 0: nothing to fill
  uint64_t Value = 0;   // the value's bytes, in its first ItemSize bytes

  void Run() const;
};

// An array filled in chunks, each taken by whichever thread comes first:
// the second thread between blocks, the calling one once it has read all.
class SharedFill {
 public:
  explicit SharedFill(const ArrayFill& whole);

  // Fills the next chunk; false once all are taken.
  bool FillChunk();

 private:
  static constexpr size_t kChunkBytes = 64 * 1024;

  ArrayFill whole_;
  size_t chunkItems_;
  std::atomic<size_t> next_ = 0;  // the first item of the next chunk
};

// Jobs handed over get their runs on a second thread, in turn, while the
// calling thread goes on; waiting for a job, that thread fills chunks of the
// array, if given.
class RunsPipeline {
 public:
  // Throws std::bad_alloc, or std::system_error when no thread can start.
  RunsPipeline(const Library& library, int32_t rule, const Grid& grid, SharedFill* fill);
  RunsPipeline(const RunsPipeline&) = delete;
  RunsPipeline& operator=(const RunsPipeline&) = delete;
  ~RunsPipeline() { Finish(nullptr); }

  // The job's shapes and list are the pipeline's until Finish returns:
  // neither changed nor freed by the caller, the list not read. Throws
  // std::bad_alloc.
  void Hand(const RunsJob& job) { jobs_.Push(job); }

  // Waits until every job handed has its runs, the calling thread finding
  // those of jobs not yet begun with `here`, if given. False when memory
  // ran out finding them (the lists are then incomplete).
  bool Finish(PolygonRuns* here);

 private:
  void Work();
  bool Take(const RunsJob& job, PolygonRuns& polygons);

  PolygonRuns polygons_;
  SharedFill* fill_;
  HandOff<RunsJob> jobs_;
  std::atomic<bool> outOfMemory_ = false;
  std::thread worker_;  // last: started once the rest is made
};

// Finds the runs of jobs given in turn, and fills the array given: on a
// second thread once one is started (while a core is free), and at the end
// on the calling thread too. The jobs' shapes and lists must outlive it.
class RunsFinder {
 public:
  RunsFinder(const Library& library, int32_t rule, const Grid& grid, const ArrayFill& fill);

  // Starts the second thread, unless it runs; where no core is free or no
  // thread can start, all is done at the end. Throws std::bad_alloc.
  void Start();

  // The job's runs, found on the second thread when it runs, else at the
  // end. Throws std::bad_alloc.
  void Add(const RunsJob& job);

  // Fills what is left of the array, finds the runs of the jobs not yet
  // begun, and waits for the rest. False when memory ran out.
  bool Finish();

 private:
  BusyCore busy_;
  Library library_;
  int32_t rule_;
  Grid grid_;
  SharedFill fill_;
  std::vector<RunsJob> kept_;  // added before the second thread started
  std::optional<SpareCore> spare_;
  std::optional<RunsPipeline> pipeline_;  // last: done with the rest before it goes
};

}  // namespace nivrafill::binding

#endif

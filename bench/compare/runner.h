// Times each library's part in a workload: one warm-up run whose result
// (pixels painted, points inside) is kept for the check, then repetitions
// until a time budget is spent; the figure is their median. Rounds of all
// workloads are merged by KeepFaster.
#ifndef NIVRA_BENCH_RUNNER_H
#define NIVRA_BENCH_RUNNER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivra::bench {

// One library's part in a workload.
struct Entry {
  std::string library;
  std::function<void()> run;              // what is timed
  std::function<int64_t()> result;        // after the warm-up; empty for none
  std::function<void()> beforeEach = {};  // untimed, before every run; empty for none
};

// What a workload costs at least: reading its vertex array once (a memcpy)
// and writing three bytes per pixel NIVRAFILL painted once (a memset); or,
// for the dither, a memcpy of the whole bitmap.
enum class Floor { None, VerticesAndPixels, Memcpy };

struct Workload {
  std::string name;
  std::string resultName = {};  // what Entry::result counts, e.g. "pixels painted"
  double tolerance = 0;         // largest relative difference from NIVRAFILL's result that passes the check
  Floor floor = Floor::None;
  int64_t copyBytes = 0;  // for Floor::Memcpy
  int64_t vertices = 0;   // input vertices of a raster workload, 0 for none
  // NIVRAFILL's first. Each is made, timed and dropped in turn, so that only
  // one library's canvas lives at a time.
  std::vector<std::function<Entry()>> entries = {};
};

struct Timing {
  std::string library;
  double medianMs = 0;
  int repetitions = 0;
  std::optional<int64_t> result = {};
  bool outOfTolerance = false;  // its result differs from NIVRAFILL's by more than the tolerance
};

struct Outcome {
  std::string workload;
  std::string resultName;
  double tolerance = 0;
  std::vector<Timing> timings = {};  // NIVRAFILL first
  std::optional<Timing> floor = {};
  int64_t vertices = 0;
};

struct RunOptions {
  double budgetSeconds = 0.4;  // per library, workload and round, after the warm-up
  int minRepetitions = 3;
  int maxRepetitions = 15;
};

Outcome Run(const Workload& workload, const RunOptions& options);

// Keeps in best the lower median of each library and of the floor, from
// another round of the same workload.
void KeepFaster(Outcome& best, const Outcome& round);

}  // namespace nivra::bench

#endif

// Joins runs that touch on one row: where painting a pixel twice changes
// nothing, a pattern or a band then paints the joined run once.
#pragma once

#include <cstdint>
#include <utility>

namespace nivrafill {

struct Run {
  int32_t X1;
  int32_t X2;
  int32_t Y;
};

class RunJoiner {
 public:
  // Holds the run, joined with the one held when they touch on one row.
  // True when a held run that could not join is given back in `released`.
  bool Add(const Run& run, Run& released) {
    if (held_ && run.Y == run_.Y && int64_t{run.X1} <= int64_t{run_.X2} + 1 && int64_t{run.X2} + 1 >= run_.X1) {
      run_.X1 = run.X1 < run_.X1 ? run.X1 : run_.X1;
      run_.X2 = run.X2 > run_.X2 ? run.X2 : run_.X2;
      return false;
    }
    const bool releases = held_;
    released = run_;
    run_ = run;
    held_ = true;
    return releases;
  }

  // Gives back the run still held, if any, and holds none.
  bool Release(Run& released) {
    released = run_;
    return std::exchange(held_, false);
  }

 private:
  Run run_{};
  bool held_ = false;
};

}  // namespace nivrafill

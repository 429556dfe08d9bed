/*
 * Times the libraries of a workload in turn and then the floor, and merges rounds of the same
 * workload. Run creates each entry just before Measure times it; Measure does one warm-up, derives
 * the number of repetitions from its duration and keeps their median. Once all libraries are done,
 * their results are compared with that of the first, whose pixel count also sets the size of the
 * memset floor.
 */
#include "runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace nivra::bench {
namespace {

// Tells the compiler the memory behind p is read, so that a store to a
// buffer nobody reads is not optimised away.
void KeepMemory(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

double TimeMs(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because it sorts. Needs at least one value, which a minRepetitions of 1 or more
// ensures; an even count averages the middle two, so 1, 2, 4, 8 give 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Repetitions(double warmUpMs, const RunOptions& options) {
  // With the default 0.4 s a warm-up of 50 ms allows 8 repetitions, and one of 200 ms allows 2,
  // raised to 3. The lower bound of 1e-3 ms prevents a division by zero.
  const double fitting = options.budgetSeconds * 1000 / std::max(warmUpMs, 1e-3);
  return std::clamp(static_cast<int>(fitting), options.minRepetitions, options.maxRepetitions);
}

Timing Measure(const Entry& entry, const RunOptions& options) {
  const auto prepare = [&entry] {
    if (entry.beforeEach) entry.beforeEach();
  };
  Timing timing{.library = entry.library};
  prepare();
  const double warmUpMs = TimeMs(entry.run);
  // Read before the repetitions, so the count describes one run rather than several on top of each
  // other.
  if (entry.result) timing.result = entry.result();
  std::vector<double> times;
  for (int i = Repetitions(warmUpMs, options); i > 0; --i) {
    prepare();
    times.push_back(TimeMs(entry.run));
  }
  timing.medianMs = Median(times);
  timing.repetitions = static_cast<int>(times.size());
  return timing;
}

// Vertices are 16 bytes (two doubles) in every library's input.
Entry VerticesAndPixelsFloor(int64_t vertices, int64_t pixelBytes) {
  // Shared pointers keep the buffers alive inside the returned closure, which std::function must
  // be able to copy. The vectors fill their memory here, so first touching it is not timed.
  auto from = std::make_shared<std::vector<uint8_t>>(16 * vertices, uint8_t{0x5a});
  auto to = std::make_shared<std::vector<uint8_t>>(16 * vertices);
  auto pixels = std::make_shared<std::vector<uint8_t>>(pixelBytes);
  return {"memcpy+memset",
          [from, to, pixels] {
            std::memcpy(to->data(), from->data(), to->size());
            std::memset(pixels->data(), 0x5a, pixels->size());
            KeepMemory(to->data());
            KeepMemory(pixels->data());
          },
          nullptr};
}

Entry MemcpyFloor(int64_t bytes) {
  auto from = std::make_shared<std::vector<uint8_t>>(bytes, uint8_t{0x5a});
  auto to = std::make_shared<std::vector<uint8_t>>(bytes);
  return {"memcpy",
          [from, to] {
            std::memcpy(to->data(), from->data(), to->size());
            KeepMemory(to->data());
          },
          nullptr};
}

bool OutOfTolerance(int64_t result, int64_t reference, double tolerance) {
  const double difference = std::abs(static_cast<double>(result - reference));
  // The bound is relative: at 0.25 and a reference of 1,000 a difference of 250 passes and 251
  // does not. A reference of 0 counts as 1, and a tolerance of 0 demands equality.
  return difference > tolerance * std::max<double>(std::abs(static_cast<double>(reference)), 1);
}

}  // namespace

Outcome Run(const Workload& workload, const RunOptions& options) {
  Outcome outcome{.workload = workload.name,
                  .resultName = workload.resultName,
                  .tolerance = workload.tolerance,
                  .vertices = workload.vertices};
  for (const auto& makeEntry : workload.entries) outcome.timings.push_back(Measure(makeEntry(), options));
  const Timing& reference = outcome.timings.front();
  for (Timing& timing : outcome.timings) {
    if (timing.result && reference.result) {
      timing.outOfTolerance = OutOfTolerance(*timing.result, *reference.result, workload.tolerance);
    }
  }
  if (workload.floor == Floor::VerticesAndPixels && reference.result) {
    outcome.floor = Measure(VerticesAndPixelsFloor(workload.vertices, *reference.result * 3), options);
  } else if (workload.floor == Floor::Memcpy) {
    outcome.floor = Measure(MemcpyFloor(workload.copyBytes), options);
  }
  return outcome;
}

void KeepFaster(Outcome& best, const Outcome& round) {
  const auto keep = [](Timing& kept, const Timing& other) {
    if (other.medianMs >= kept.medianMs) return;
    kept.medianMs = other.medianMs;
    kept.repetitions = other.repetitions;
  };
  // Timings are paired by position, which works because both outcomes list the same workload's
  // entries in order. Results and tolerance marks stay those already in best.
  for (size_t i = 0; i < best.timings.size() && i < round.timings.size(); ++i) keep(best.timings[i], round.timings[i]);
  if (best.floor && round.floor) keep(*best.floor, *round.floor);
}

}  // namespace nivra::bench

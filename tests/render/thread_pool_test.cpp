// RunOnThreads: each index once, and a task's exception in the caller.
#include "support/thread_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace nivra::test {
namespace {

using nivra::render::RunOnThreads;

TEST(ThreadPool, EachIndexRunsOnceOnSomeThread) {
  for (const int threads : {1, 2, 3}) {
    constexpr size_t kCount = 1000;
    // Per thread, the indices it ran: no slot is written by two threads.
    std::vector<std::vector<size_t>> ran(static_cast<size_t>(threads));
    RunOnThreads(threads, kCount, [&](int thread, size_t index) { ran[static_cast<size_t>(thread)].push_back(index); });
    std::vector<int> times(kCount);
    for (const std::vector<size_t>& own : ran) {
      for (const size_t index : own) ++times[index];
    }
    EXPECT_EQ(times, std::vector<int>(kCount, 1)) << threads << " threads";
  }
}

TEST(ThreadPool, ATaskThatThrowsStopsTheTakingAndThrowsInTheCaller) {
  for (const int threads : {1, 2}) {
    std::vector<std::vector<size_t>> ran(static_cast<size_t>(threads));
    EXPECT_THROW(RunOnThreads(threads, 100,
                              [&](int thread, size_t index) {
                                ran[static_cast<size_t>(thread)].push_back(index);
                                if (index == 10) throw std::runtime_error("task failed");
                              }),
                 std::runtime_error);
    // Alone, the thread takes nothing after the failure.
    if (threads == 1) {
      EXPECT_EQ(ran[0].size(), 11u);
    }
  }
}

}  // namespace
}  // namespace nivra::test

#include "support/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace nivra::render {

void RunOnThreads(int threads, size_t count, const std::function<void(int thread, size_t index)>& task) {
  threads = static_cast<int>(std::clamp<size_t>(count, 1, static_cast<size_t>(std::max(threads, 1))));  // none idle
  std::atomic<size_t> next{0};
  std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));  // one slot per thread: nothing shared
  const auto work = [&](int thread) {
    try {
      for (size_t index; (index = next.fetch_add(1)) < count;) task(thread, index);
    } catch (...) {
      failures[static_cast<size_t>(thread)] = std::current_exception();
      next = count;
    }
  };
  {
    std::vector<std::jthread> others;
    for (int thread = 1; thread < threads; ++thread) others.emplace_back(work, thread);
    work(0);
  }  // joined here
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace nivra::render

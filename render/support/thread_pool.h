// Work shared out over threads: each task goes to whichever thread comes
// free first.
#ifndef NIVRA_RENDER_THREAD_POOL_H
#define NIVRA_RENDER_THREAD_POOL_H

#include <cstddef>
#include <functional>

namespace nivra::render {

// How a run works: threads that draw and encode, and whether it shows
// progress bars.
struct Jobs {
  int threads = 1;
  bool showProgress = false;
};

// Calls task(thread, index) once for each index below `count`, on up to
// `threads` threads (no more than there are indices) numbered from 0, the
// calling thread being thread 0, and returns when all are done. Indices are
// taken in increasing order as threads come free; `thread` lets a task keep
// state of its own per thread.
// Once a task throws, no further index is taken, and its exception is
// rethrown here (of several, the one of the lowest-numbered thread).
void RunOnThreads(int threads, size_t count, const std::function<void(int thread, size_t index)>& task);

}  // namespace nivra::render

#endif

#include "cores.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace nivrafill::binding {
namespace {

// Threads busy with the binding's calls, the calls' own and their second ones.
std::atomic<int64_t> busy = 0;

int64_t Cores() {
  static const int64_t cores = std::max(std::thread::hardware_concurrency(), 1U);
  return cores;
}

}  // namespace

BusyCore::BusyCore() { busy.fetch_add(1, std::memory_order_relaxed); }

BusyCore::~BusyCore() { busy.fetch_sub(1, std::memory_order_relaxed); }

SpareCore::SpareCore() {
  int64_t now = busy.load(std::memory_order_relaxed);
  while (now < Cores()) {
    if (busy.compare_exchange_weak(now, now + 1, std::memory_order_relaxed)) {
      taken_ = true;
      return;
    }
  }
}

SpareCore::~SpareCore() {
  if (taken_) busy.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace nivrafill::binding

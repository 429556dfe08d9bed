// Items handed from one thread to another, in the order given: one thread
// pushes and closes, the other pops until the queue is closed and empty.
#ifndef NIVRAFILL_PYTHON_HAND_OFF_H
#define NIVRAFILL_PYTHON_HAND_OFF_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace nivrafill::binding {

template <class T>
class HandOff {
 public:
  // May throw std::bad_alloc, with nothing handed over.
  void Push(T item) {
    {
      const std::lock_guard lock(mutex_);
      items_.push_back(std::move(item));
    }
    ready_.notify_one();
  }

  // Nothing more comes: Pop answers nothing once the rest is taken.
  void Close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_one();
  }

  // The next item, waiting for it; nothing once closed and empty.
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !items_.empty(); });
    return Take();
  }

  // The next item if there is one now.
  std::optional<T> TryPop() {
    const std::lock_guard lock(mutex_);
    return Take();
  }

 private:
  std::optional<T> Take() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    return item;
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace nivrafill::binding

#endif

#include "sources/input_text.h"

#include "data/geo_data.h"

#include <fcntl.h>
#include <signal.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace nivra::render {

// A mapping the SIGBUS handler may patch. A reader claims a free slot, fills
// it in and publishes it; the handler, on the faulting thread, reads only
// published slots. Lock-free atomics are safe in a signal handler.
struct GuardedRange {
  enum State : int { kFree, kClaimed, kPublished };

  std::atomic<int> state{kFree};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> cut{false};  // pages past the file's end were read
};

namespace {

size_t PageSize() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

// Pages are dropped in steps this large: one call per feature would cost more
// than the memory it saves.
constexpr size_t kReleaseStep = size_t{2} << 20;

// More than the threads that may read at once.
GuardedRange gGuarded[512];
uintptr_t gPageSize = 0;
struct sigaction gPreviousBusAction {};

// A SIGBUS that is not ours goes where it went before this handler came.
void PassOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = gPreviousBusAction;
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) return previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    return previous.sa_handler(signal);
  }
  ::signal(signal, SIG_DFL);
  // A fault happens again on return and ends the process as it would have;
  // a signal sent by another process is sent again.
  if (info->si_code <= 0) ::raise(signal);
}

// A read of a guarded mapping past the file's new end: zeros replace the
// file from that page on, and the read is tried again.
void OnBusError(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (GuardedRange& range : gGuarded) {
    if (info->si_code != BUS_ADRERR) break;  // not a read past a file's end
    if (range.state.load(std::memory_order_acquire) != GuardedRange::kPublished) continue;
    const uintptr_t end = range.end.load(std::memory_order_relaxed);
    if (address < range.begin.load(std::memory_order_relaxed) || address >= end) continue;
    const uintptr_t page = address & ~(gPageSize - 1);
    // mmap is a bare system call: safe here, though POSIX does not list it.
    if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      range.cut.store(true, std::memory_order_relaxed);
      errno = savedErrno;
      return;
    }
    break;
  }
  errno = savedErrno;
  PassOn(signal, info, context);
}

void HandleBusErrors() {
  static std::once_flag once;
  std::call_once(once, [] {
    gPageSize = PageSize();
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, nullptr, &gPreviousBusAction);  // read first: the handler may run at once
    ::sigaction(SIGBUS, &action, nullptr);
  });
}

GuardedRange& ClaimGuard(const std::string& name) {
  for (GuardedRange& range : gGuarded) {
    int expected = GuardedRange::kFree;
    if (range.state.compare_exchange_strong(expected, GuardedRange::kClaimed)) return range;
  }
  throw InputError(name + ": cannot read: too many files read at once");
}

// Closes the descriptor on every way out of the constructor.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

InputText::InputText(const std::filesystem::path& file) : name_(file.string()) {
  const auto fail = [&](const char* what) {
    throw InputError(file.string() + ": cannot " + what + ": " + std::strerror(errno));
  };
  Descriptor input{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (input.fd < 0) fail("open");
  struct stat info {};
  if (::fstat(input.fd, &info) != 0) fail("read");
  if (!S_ISREG(info.st_mode)) throw InputError(file.string() + ": not a regular file");
  HandleBusErrors();
  GuardedRange& guard = ClaimGuard(name_);
  size_ = static_cast<size_t>(info.st_size);
  modified_ = info.st_mtim;
  const size_t page = PageSize();
  mapped_ = (size_ + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
  // Zeroed pages for the padding, with the file laid over their start: the
  // rest of the file's last page reads as zeros too.
  base_ = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base_ == MAP_FAILED) {
    base_ = nullptr;
    guard.state = GuardedRange::kFree;
    fail("map");
  }
  if (size_ > 0 && ::mmap(base_, size_, PROT_READ, MAP_PRIVATE | MAP_FIXED, input.fd, 0) == MAP_FAILED) {
    const int mapErrno = errno;
    ::munmap(base_, mapped_);
    base_ = nullptr;
    guard.state = GuardedRange::kFree;
    errno = mapErrno;
    fail("map");
  }
  guard.begin.store(reinterpret_cast<uintptr_t>(base_), std::memory_order_relaxed);
  guard.end.store(reinterpret_cast<uintptr_t>(base_) + mapped_, std::memory_order_relaxed);
  guard.cut.store(false, std::memory_order_relaxed);
  guard.state.store(GuardedRange::kPublished, std::memory_order_release);
  guard_ = &guard;
  ::madvise(base_, size_, MADV_SEQUENTIAL);
  fd_ = input.fd;
  input.fd = -1;
}

InputText::~InputText() {
  guard_->state.store(GuardedRange::kFree, std::memory_order_release);  // before the pages go
  ::munmap(base_, mapped_);
  ::close(fd_);
}

void InputText::Release(size_t offset) {
  const size_t page = PageSize();
  const size_t end = offset / page * page;
  if (end < released_ + kReleaseStep) return;
  ::madvise(static_cast<char*>(base_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

void InputText::CheckWhole() const {
  struct stat info {};
  const bool changed = ::fstat(fd_, &info) == 0 &&
                       (static_cast<uintmax_t>(info.st_size) < size_ || info.st_mtim.tv_sec != modified_.tv_sec ||
                        info.st_mtim.tv_nsec != modified_.tv_nsec);
  if (changed || guard_->cut.load(std::memory_order_relaxed)) {
    throw InputError(name_ + ": the file changed while it was being read: another program cut it short or wrote to it");
  }
}

}  // namespace nivra::render

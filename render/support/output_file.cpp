#include "support/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace nivra::render {

// The temporary files a signal handler removes, one slot per file being
// written: threads write files at once. A thread claims a free slot, names
// its file there and publishes it, all while the handled signals are
// blocked in that thread; a handler, on whichever thread, reads only
// published slots. Lock-free atomics are safe in a signal handler.
struct PendingSlot {
  enum State : int { kFree, kClaimed, kPublished };

  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

namespace {

// More than the threads that may write at once (-j is at most 256), and the image.
PendingSlot gPending[512];

PendingSlot& ClaimSlot() {
  for (PendingSlot& slot : gPending) {
    int expected = PendingSlot::kFree;
    if (slot.state.compare_exchange_strong(expected, PendingSlot::kClaimed)) return slot;
  }
  throw OutputError("cannot write: too many output files open at once");
}

constexpr int kHandledSignals[] = {SIGINT, SIGTERM};

void RemovePendingAndDie(int signal) {
  for (PendingSlot& slot : gPending) {
    if (slot.state.load(std::memory_order_acquire) == PendingSlot::kPublished) ::unlink(slot.path);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Holds SIGINT and SIGTERM back while the pending path changes.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kHandledSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The process's file mode mask, read once: reading it means setting it, which
// threads must not do at once.
mode_t FileModeMask() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return mask;
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& file, int error) {
  throw OutputError("cannot " + what + " " + file.string() + ": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
  if (target_ == kStandardOutput) {
    stream_ = stdout;
    return;
  }
  const std::filesystem::path directory = target_.has_parent_path() ? target_.parent_path() : ".";
  // A hidden name beside the target, so the rename stays on one file system.
  // (Appended piece by piece: GCC 12 at -O3 warns falsely on "." + name.)
  std::string name = ".";
  name.append(target_.filename().string()).append(".XXXXXX");
  temporary_ = (directory / name).string();
  if (temporary_.size() >= PATH_MAX) Fail("create", target_, ENAMETOOLONG);
  int fd = -1;
  {
    const SignalsHeld held;
    pending_ = &ClaimSlot();
    fd = ::mkstemp(temporary_.data());
    if (fd >= 0) {
      std::memcpy(pending_->path, temporary_.c_str(), temporary_.size() + 1);
      pending_->state.store(PendingSlot::kPublished, std::memory_order_release);
    } else {
      pending_->state = PendingSlot::kFree;
    }
  }
  if (fd < 0) Fail("create", target_, errno);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    pending_->state = PendingSlot::kFree;
    Fail("write", target_, error);
  }
}

OutputFile::~OutputFile() {
  if (temporary_.empty()) return;
  if (stream_) std::fclose(stream_);
  if (!committed_) {
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    pending_->state = PendingSlot::kFree;
  }
}

void OutputFile::Finish() {
  if (finished_) return;
  int error = std::fflush(stream_) == 0 ? 0 : errno;
  if (temporary_.empty()) {
    if (error != 0) Fail("write", "standard output", error);
    finished_ = true;
    return;
  }
  if (std::fclose(stream_) != 0 && error == 0) error = errno;
  stream_ = nullptr;
  if (error != 0) Fail("write", target_, error);
  // mkstemp makes the file private; give it the mode a new file would get.
  if (::chmod(temporary_.c_str(), 0666 & ~FileModeMask()) != 0) Fail("write", target_, errno);
  finished_ = true;
}

void OutputFile::Commit() {
  Finish();
  if (temporary_.empty()) {
    committed_ = true;
    return;
  }
  const SignalsHeld held;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("write", target_, errno);
  committed_ = true;
  pending_->state = PendingSlot::kFree;
}

void CommitTogether(const std::vector<OutputFile*>& files, const std::vector<std::filesystem::path>& stale) {
  for (OutputFile* file : files) file->Finish();
  for (size_t i = 0; i < files.size(); ++i) {
    if (i + 1 == files.size()) {
      for (const std::filesystem::path& old : stale) {
        if (::unlink(old.c_str()) != 0 && errno != ENOENT) Fail("remove the earlier", old, errno);
      }
    }
    files[i]->Commit();
  }
}

void RemoveOutputsOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signal : kHandledSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace nivra::render

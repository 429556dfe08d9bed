#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nivra::render {
namespace {

// The temporary file a signal handler removes: written only while the
// handled signals are blocked, read by the handler alone.
char gPendingPath[PATH_MAX];
volatile sig_atomic_t gPending = 0;

constexpr int kHandledSignals[] = {SIGINT, SIGTERM};

void RemovePendingAndDie(int signal) {
  if (gPending) ::unlink(gPendingPath);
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
  if (temporary_.size() >= sizeof gPendingPath) Fail("create", target_, ENAMETOOLONG);
  int fd = -1;
  {
    const SignalsHeld held;
    fd = ::mkstemp(temporary_.data());
    if (fd >= 0) {
      std::memcpy(gPendingPath, temporary_.c_str(), temporary_.size() + 1);
      gPending = 1;
    }
  }
  if (fd < 0) Fail("create", target_, errno);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    gPending = 0;
    Fail("write", target_, error);
  }
}

OutputFile::~OutputFile() {
  if (temporary_.empty()) return;
  if (stream_) std::fclose(stream_);
  if (!committed_) {
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    gPending = 0;
  }
}

void OutputFile::Commit() {
  int error = std::fflush(stream_) == 0 ? 0 : errno;
  if (temporary_.empty()) {
    if (error != 0) Fail("write", "standard output", error);
    committed_ = true;
    return;
  }
  if (std::fclose(stream_) != 0 && error == 0) error = errno;
  stream_ = nullptr;
  if (error != 0) Fail("write", target_, error);
  // mkstemp makes the file private; give it the mode a new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const SignalsHeld held;
  if (::chmod(temporary_.c_str(), 0666 & ~mask) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail("write", target_, errno);
  }
  committed_ = true;
  gPending = 0;
}

void RemoveOutputsOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signal : kHandledSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace nivra::render

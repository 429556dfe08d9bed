#include "sources/input_text.h"

#include "data/geo_data.h"

#include <fcntl.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nivra::render {
namespace {

size_t PageSize() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

// Pages are dropped in steps this large: one call per feature would cost more
// than the memory it saves.
constexpr size_t kReleaseStep = size_t{2} << 20;

// Closes the descriptor on every way out of the constructor.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

InputText::InputText(const std::filesystem::path& file) {
  const auto fail = [&](const char* what) {
    throw InputError(file.string() + ": cannot " + what + ": " + std::strerror(errno));
  };
  const Descriptor input{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (input.fd < 0) fail("open");
  struct stat info {};
  if (::fstat(input.fd, &info) != 0) fail("read");
  if (!S_ISREG(info.st_mode)) throw InputError(file.string() + ": not a regular file");
  size_ = static_cast<size_t>(info.st_size);
  const size_t page = PageSize();
  mapped_ = (size_ + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
  // Zeroed pages for the padding, with the file laid over their start: the
  // rest of the file's last page reads as zeros too.
  base_ = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base_ == MAP_FAILED) {
    base_ = nullptr;
    fail("map");
  }
  if (size_ > 0 && ::mmap(base_, size_, PROT_READ, MAP_PRIVATE | MAP_FIXED, input.fd, 0) == MAP_FAILED) {
    const int mapErrno = errno;
    ::munmap(base_, mapped_);
    base_ = nullptr;
    errno = mapErrno;
    fail("map");
  }
  ::madvise(base_, size_, MADV_SEQUENTIAL);
}

InputText::~InputText() {
  if (base_) ::munmap(base_, mapped_);
}

void InputText::Release(size_t offset) {
  const size_t page = PageSize();
  const size_t end = offset / page * page;
  if (end < released_ + kReleaseStep) return;
  ::madvise(static_cast<char*>(base_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

}  // namespace nivra::render

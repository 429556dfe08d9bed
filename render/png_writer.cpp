#include "png_writer.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace nivra::render {
namespace {

// Removes the temporary file unless the rename has taken it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    // A hidden name beside the target, so the rename stays on one file system.
    std::string name = ".";
    name.append(target.filename().string()).append(".XXXXXX");
    path_ = (directory / name).string();
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0) throw OutputError("cannot create " + target.string() + ": " + std::strerror(errno));
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Hands the descriptor to a stdio stream, which then owns it.
  FILE* OpenStream() {
    FILE* stream = ::fdopen(fd_, "wb");
    if (stream) fd_ = -1;
    return stream;
  }

  void CommitAs(const std::filesystem::path& target) {
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(path_.c_str(), 0666 & ~mask) != 0 || ::rename(path_.c_str(), target.c_str()) != 0) {
      throw OutputError("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    committed_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

void Encode(const Canvas& canvas, FILE* stream, const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.width);
  image.height = static_cast<png_uint_32>(canvas.height);
  image.format = PNG_FORMAT_BGR;  // the library's byte order; the file holds RGB
  const bool encoded = png_image_write_to_stdio(&image, stream, 0, canvas.pixels.data(), canvas.stride, nullptr);
  int failure = std::fflush(stream) == 0 ? 0 : errno;
  if (std::fclose(stream) != 0 && failure == 0) failure = errno;
  if (!encoded) throw OutputError("cannot write " + file.string() + ": " + image.message);
  if (failure != 0) throw OutputError("cannot write " + file.string() + ": " + std::strerror(failure));
}

}  // namespace

void WritePngAtomically(const Canvas& canvas, const std::filesystem::path& file) {
  TemporaryFile temporary(file);
  FILE* stream = temporary.OpenStream();
  if (!stream) throw OutputError("cannot write " + file.string() + ": " + std::strerror(errno));
  Encode(canvas, stream, file);
  temporary.CommitAs(file);
}

}  // namespace nivra::render

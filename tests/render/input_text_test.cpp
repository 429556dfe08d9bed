// The mapped input of the GeoJSON reader when another program cuts the file
// short: zeros in place of the lost pages and an error, never SIGBUS.
#include "data/geo_data.h"
#include "sources/input_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace nivra::render {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChanged =
    ": the file changed while it was being read: another program cut it short or wrote to it";

class ShrinkingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nivra-input-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = pattern;
    text_.assign(5 * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + 123, 'x');
    std::ofstream(path_, std::ios::binary) << text_;
  }
  void TearDown() override { fs::remove(path_); }

  // Sums every byte, as a parse would read them.
  static size_t Sum(std::string_view text) {
    size_t sum = 0;
    for (const char c : text) sum += static_cast<unsigned char>(c);
    return sum;
  }

  fs::path path_;
  std::string text_;
};

TEST_F(ShrinkingFile, AFileLeftAloneIsWhole) {
  const InputText input(path_);
  EXPECT_EQ(input.Text(), text_);
  EXPECT_NO_THROW(input.CheckWhole());
}

// Cut within the first page (the kernel zeroes the rest of it: no fault),
// at a page's edge, and to nothing.
TEST_F(ShrinkingFile, BytesPastTheNewEndReadAsZerosAndTheReadFails) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  for (const size_t kept : {size_t{100}, 2 * page, size_t{0}}) {
    SCOPED_TRACE(kept);
    std::ofstream(path_, std::ios::binary) << text_;
    const InputText input(path_);
    ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(kept)), 0);
    EXPECT_EQ(Sum(input.Text()), kept * 'x');
    EXPECT_EQ(input.Text().size(), text_.size());
    try {
      input.CheckWhole();
      ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what()), path_.string() + kChanged);
    }
  }
}

// Written again in place, as a shell's > does: cut to nothing, then as
// long as before.
TEST_F(ShrinkingFile, AFileWrittenAgainWhileReadIsNotWhole) {
  const InputText input(path_);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the file system's clock tick
  std::ofstream(path_, std::ios::binary) << std::string(text_.size(), 'y');
  EXPECT_THROW(input.CheckWhole(), InputError);
}

// The handler takes only reads of the reader's own mappings: another
// mapping's lost page still ends the process.
TEST_F(ShrinkingFile, OtherMappingsStillFault) {
  const InputText input(path_);  // the handler is in place
  EXPECT_EXIT(
      {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        const auto* other =
            static_cast<const volatile char*>(::mmap(nullptr, text_.size(), PROT_READ, MAP_SHARED, fd, 0));
        if (::truncate(path_.c_str(), 0) != 0) std::_Exit(42);
        std::_Exit(other[3 * ::sysconf(_SC_PAGESIZE)] == 0 ? 40 : 41);  // read on past the fault
      },
      [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) >= 40 && WEXITSTATUS(status) <= 42); }, "");
}

}  // namespace
}  // namespace nivra::render

// Runs the renderer in a scratch directory of its own and reads its PNGs.
#ifndef NIVRA_TESTS_RENDERER_RUN_H
#define NIVRA_TESTS_RENDERER_RUN_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nivra::test {

struct RunResult {
  int status;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct RgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows top first

  uint32_t At(uint32_t x, uint32_t y) const;  // 0xRRGGBB
};

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::filesystem::path Write(const std::string& name, const std::string& text) const;
  std::filesystem::path Path(const std::string& name) const { return directory_ / name; }
  // File names in the directory, sorted.
  std::vector<std::string> Listing() const;
  // Runs the renderer with these arguments; "{dir}/" in one is replaced by the directory.
  RunResult Render(const std::vector<std::string>& arguments) const;
  RgbImage ReadPng(const std::string& name) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace nivra::test

#endif

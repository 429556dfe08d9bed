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
  int signal = 0;  // the signal that ended the program, if one did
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
  RunResult Render(const std::vector<std::string>& arguments) const { return Finish(Start(arguments)); }
  RunResult Run(const std::string& program, const std::vector<std::string>& arguments) const {
    return Finish(Start(program, arguments));
  }
  // Starts the renderer (or `program`) and returns its process id; Finish waits for it.
  int Start(const std::vector<std::string>& arguments) const { return Start(NIVRA_RENDERER, arguments); }
  int Start(const std::string& program, const std::vector<std::string>& arguments) const;
  RunResult Finish(int pid) const;
  RgbImage ReadPng(const std::string& name) const;

 private:
  // Captured outside the scratch directory, whose listing the tests check.
  std::filesystem::path OutFile() const { return directory_.string() + ".out"; }
  std::filesystem::path ErrFile() const { return directory_.string() + ".err"; }

  std::filesystem::path directory_;
};

}  // namespace nivra::test

#endif

/*
 * Expands the arguments into one flat list of paths, then reads each file whole and passes it to
 * the callback before opening the next. The run stops at the first unreadable file, so the
 * callback has by then seen the files before it.
 */
#include "input_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

namespace fuzzinputs {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputFiles(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    // A path that does not exist is no directory either: it stays in the list and fails at
    // reading, with status 1.
    if (!fs::is_directory(arg)) {
      files.push_back(arg);
      continue;
    }
    std::vector<fs::path> inDirectory;
    for (const auto& entry : fs::directory_iterator(arg)) {
      if (entry.is_regular_file()) inDirectory.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the output of two runs comparable.
    // Arguments themselves keep their command line order.
    std::sort(inDirectory.begin(), inDirectory.end());
    files.insert(files.end(), inDirectory.begin(), inDirectory.end());
  }
  return files;
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

int ReplayEach(int argc, char** argv, const char* program,
               const std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)>& run) {
  const std::vector<fs::path> files = InputFiles(argc, argv);
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s <file or directory>...\n", program);
    return 2;
  }
  for (const fs::path& file : files) {
    const std::optional<std::vector<uint8_t>> bytes = ReadBytes(file);
    if (!bytes) {
      std::fprintf(stderr, "%s: cannot read %s\n", program, file.string().c_str());
      return 1;
    }
    run(file.filename().string(), *bytes);
  }
  return 0;
}

}  // namespace fuzzinputs

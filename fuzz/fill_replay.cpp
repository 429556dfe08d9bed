// Runs fuzzing inputs through the call sequence decoder without libFuzzer
// and prints one digest per input, so that two builds of the library (Linux
// and the Windows DLL) can be compared byte for byte on the whole corpus.
// Usage: fill_replay <file or directory>...   (a directory's files in name order)
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "call_sequence.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputFiles(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    if (!fs::is_directory(arg)) {
      files.push_back(arg);
      continue;
    }
    std::vector<fs::path> inDirectory;
    for (const auto& entry : fs::directory_iterator(arg)) {
      if (entry.is_regular_file()) inDirectory.push_back(entry.path());
    }
    std::sort(inDirectory.begin(), inDirectory.end());
    files.insert(files.end(), inDirectory.begin(), inDirectory.end());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  fillfuzz::RegisterPatternTiles();
  const std::vector<fs::path> files = InputFiles(argc, argv);
  if (files.empty()) {
    std::fprintf(stderr, "usage: fill_replay <file or directory>...\n");
    return 2;
  }
  for (const fs::path& file : files) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
      std::fprintf(stderr, "fill_replay: cannot read %s\n", file.string().c_str());
      return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const uint64_t digest = fillfuzz::RunCallSequence(bytes.data(), bytes.size());
    std::printf("%s %016" PRIx64 "\n", file.filename().string().c_str(), digest);
  }
  return 0;
}

// Runs fuzzing inputs through the call sequence decoder without libFuzzer
// and prints one digest per input, so that two builds of the library (Linux
// and the Windows DLL) can be compared byte for byte on the whole corpus.
// Usage: fill_replay <file or directory>...   (a directory's files in name order)
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "call_sequence.h"
#include "input_files.h"

int main(int argc, char** argv) {
  fillfuzz::RegisterPatternTiles();
  const std::vector<std::filesystem::path> files = fuzzinputs::InputFiles(argc, argv);
  if (files.empty()) {
    std::fprintf(stderr, "usage: fill_replay <file or directory>...\n");
    return 2;
  }
  for (const std::filesystem::path& file : files) {
    const std::optional<std::vector<uint8_t>> bytes = fuzzinputs::ReadBytes(file);
    if (!bytes) {
      std::fprintf(stderr, "fill_replay: cannot read %s\n", file.string().c_str());
      return 1;
    }
    const uint64_t digest = fillfuzz::RunCallSequence(bytes->data(), bytes->size());
    std::printf("%s %016" PRIx64 "\n", file.filename().string().c_str(), digest);
  }
  return 0;
}

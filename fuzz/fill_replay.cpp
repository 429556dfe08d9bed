// Runs fuzzing inputs through the call sequence decoder without libFuzzer
// and prints one digest per input, so that two builds of the library (Linux
// and the Windows DLL) can be compared byte for byte on the whole corpus.
// Usage: fill_replay <file or directory>...   (a directory's files in name order)
#include <cinttypes>
#include <cstdio>

#include "call_sequence.h"
#include "input_files.h"

int main(int argc, char** argv) {
  fillfuzz::RegisterPatternTiles();
  return fuzzinputs::ReplayEach(argc, argv, "fill_replay",
                                [](const std::string& name, const std::vector<uint8_t>& bytes) {
                                  const uint64_t digest = fillfuzz::RunCallSequence(bytes.data(), bytes.size());
                                  std::printf("%s %016" PRIx64 "\n", name.c_str(), digest);
                                });
}

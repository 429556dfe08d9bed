// Runs fuzzing inputs through the call sequence decoder without libFuzzer
// and prints one digest per input, so that two builds of the library (Linux
// and the Windows DLL) can be compared byte for byte on the whole corpus.
// Usage: fill_replay [--context] <file or directory>...   (a directory's files
// in name order; --context: every call on a context made for the replay, in
// place of the default context)
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "call_sequence.h"
#include "drawing_calls.h"
#include "input_files.h"

int main(int argc, char** argv) {
  const bool onContext = argc > 1 && std::strcmp(argv[1], "--context") == 0;
  filltest::OwnContext context;
  filltest::DrawOn drawOn(onContext ? context.Get() : nullptr);
  if (onContext) {
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  fillfuzz::RegisterPatternTiles();
  return fuzzinputs::ReplayEach(argc, argv, "fill_replay",
                                [](const std::string& name, const std::vector<uint8_t>& bytes) {
                                  const uint64_t digest = fillfuzz::RunCallSequence(bytes.data(), bytes.size());
                                  std::printf("%s %016" PRIx64 "\n", name.c_str(), digest);
                                });
}

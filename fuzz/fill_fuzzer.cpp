// libFuzzer entry: every input is one sequence of NIVRAFILL calls.
#include <cstddef>
#include <cstdint>

#include "call_sequence.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fillfuzz::RegisterPatternTiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fillfuzz::RunCallSequence(data, size);
  return 0;
}

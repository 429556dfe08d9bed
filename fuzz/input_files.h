// The files a replay program runs: those named, and each named directory's
// files in name order.
#ifndef NIVRA_FUZZ_INPUT_FILES_H
#define NIVRA_FUZZ_INPUT_FILES_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fuzzinputs {

// Calls `run` with each input file's name and bytes; a replay program's
// main. Exit status 2 without files, 1 when one cannot be read.
int ReplayEach(int argc, char** argv, const char* program,
               const std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)>& run);

}  // namespace fuzzinputs

#endif

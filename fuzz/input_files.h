// The files a replay program runs: those named, and each named directory's
// files in name order.
#ifndef NIVRA_FUZZ_INPUT_FILES_H
#define NIVRA_FUZZ_INPUT_FILES_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace fuzzinputs {

std::vector<std::filesystem::path> InputFiles(int argc, char** argv);

// Nothing when the file cannot be read.
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file);

}  // namespace fuzzinputs

#endif

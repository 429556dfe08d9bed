// Runs GeoJSON fuzzing inputs without libFuzzer (in the native and sanitizer
// builds) and prints what each gave: its features and points, or the error.
// Usage: geojson_replay <file or directory>...
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "geojson_input.h"
#include "input_files.h"

int main(int argc, char** argv) {
  const std::vector<std::filesystem::path> files = fuzzinputs::InputFiles(argc, argv);
  if (files.empty()) {
    std::fprintf(stderr, "usage: geojson_replay <file or directory>...\n");
    return 2;
  }
  for (const std::filesystem::path& file : files) {
    const std::optional<std::vector<uint8_t>> bytes = fuzzinputs::ReadBytes(file);
    if (!bytes) {
      std::fprintf(stderr, "geojson_replay: cannot read %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%s: %s\n", file.filename().string().c_str(),
                geojsonfuzz::ReadAndDraw(bytes->data(), bytes->size()).c_str());
  }
  return 0;
}

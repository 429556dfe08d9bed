// Runs GeoJSON fuzzing inputs without libFuzzer (in the native and sanitizer
// builds) and prints what each gave: its features and points, or the error.
// Usage: geojson_replay <file or directory>...
#include <cstdio>

#include "geojson_input.h"
#include "input_files.h"

int main(int argc, char** argv) {
  return fuzzinputs::ReplayEach(
      argc, argv, "geojson_replay", [](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::printf("%s: %s\n", name.c_str(), geojsonfuzz::ReadAndDraw(bytes.data(), bytes.size()).c_str());
      });
}

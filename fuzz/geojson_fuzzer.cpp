// libFuzzer entry: every input is a GeoJSON file as the renderer reads it.
#include <cstddef>
#include <cstdint>

#include "geojson_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  geojsonfuzz::ReadAndDraw(data, size);
  return 0;
}

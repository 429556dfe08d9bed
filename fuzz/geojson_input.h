// One fuzzing input as the renderer takes a file: parsed as GeoJSON, its
// rings cut at the antimeridian, fitted into a small canvas and drawn.
#ifndef NIVRA_FUZZ_GEOJSON_INPUT_H
#define NIVRA_FUZZ_GEOJSON_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace geojsonfuzz {

// What happened: "features N points P" or the renderer's error message.
// Traps when the geometry breaks the invariants the drawing relies on.
std::string ReadAndDraw(const uint8_t* data, size_t size);

}  // namespace geojsonfuzz

#endif

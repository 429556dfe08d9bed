// The workloads of the side-by-side benchmark, at the sizes a profile names.
#ifndef NIVRA_BENCH_WORKLOADS_H
#define NIVRA_BENCH_WORKLOADS_H

#include "runner.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nivra::bench {

struct Size {
  int32_t width;
  int32_t height;
};

// One map scale: its countries filled and outlined one pixel wide (and, with
// thick, five pixels wide) at each size.
struct MapScale {
  std::filesystem::path file;
  std::string label;  // e.g. "10m"
  std::vector<Size> sizes;
  bool thick = false;
};

struct Profile {
  std::vector<MapScale> maps;
  int32_t squareSide;  // canvas of the stars, the triangles, the rectangles and the dither
  std::vector<int32_t> starVertices;
  std::vector<int32_t> triangles;
  std::filesystem::path pipMap;  // pipPoints tested against pipCountry of this map
  std::string pipLabel;
  int32_t pipPoints;
  std::string pipCountry;
  std::filesystem::path coarsePipMap;  // coarsePipPoints tested against pipCountry of this map
  std::string coarsePipLabel;
  int32_t coarsePipPoints;
};

// Throws std::runtime_error when a map cannot be read or lacks pipCountry.
std::vector<Workload> MakeWorkloads(const Profile& profile);

}  // namespace nivra::bench

#endif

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

struct Profile {
  std::filesystem::path detailedMap;  // countries filled, outlined and outlined thick at every map size
  std::string detailedLabel;          // its scale, e.g. "10m"
  std::vector<Size> mapSizes;
  std::filesystem::path coarseMap;  // countries filled once more at coarseSize
  std::string coarseLabel;
  Size coarseSize;
  int32_t squareSide;  // canvas of the star, the triangles, the rectangles and the dither
  int32_t starVertices;
  int32_t triangles;
  int32_t pipPoints;  // tested against pipCountry of the detailed map
  std::string pipCountry;
  int32_t coarsePipPoints;  // tested against pipCountry of the coarse map
};

// Throws std::runtime_error when a map cannot be read or lacks pipCountry.
std::vector<Workload> MakeWorkloads(const Profile& profile);

}  // namespace nivra::bench

#endif

#include "processor.h"

#include "device_coords.h"
#include "inside_ring.h"

namespace nivrafill {

namespace {

ProcessorPaths PortablePaths() {
  ProcessorPaths paths{};
#if defined(__SSE2__)
  paths.RingToDeviceInt32 = ToDeviceInt32Sse2;
#else
  paths.RingToDeviceInt32 = [](const ViewTransform&, const WorldPoint*, int32_t, DevicePoint*) { return false; };
#endif
  paths.WideStepFrom = kNeverEdges;
  paths.WideJoinFrom = kNeverEdges;
  paths.WideRunFrom = kNeverPixels;
  paths.StrokeInside = StrokeInsidePortable;
  return paths;
}

}  // namespace

// __builtin_cpu_init: also before the runtime's own initialisation has
// asked the processor.
ProcessorFeatures AskProcessor() {
  ProcessorFeatures has;
#if defined(NIVRAFILL_HAS_VARIANTS)
  __builtin_cpu_init();
  has.Avx2 = __builtin_cpu_supports("avx2");
  has.Avx512Vl = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  has.Avx512BwVl = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
  return has;
}

ProcessorPaths PathsFor(const ProcessorFeatures& features) {
  ProcessorPaths paths = PortablePaths();
#if defined(NIVRAFILL_HAS_VARIANTS)
  if (features.Avx2) UseAvx2RingConversion(paths);
  if (features.Avx512Vl) {
    UseAvx512RingConversion(paths);
    UseAvx512ActiveEdges(paths);
    UseAvx512SolidRuns(paths);
  }
  if (features.Avx512BwVl) UseAvx512BwStroke(paths);
#else
  static_cast<void>(features);
#endif
  return paths;
}

std::vector<ProcessorPaths> PathsUpTo(const ProcessorFeatures& features) {
  std::vector<ProcessorPaths> tables{PortablePaths()};
  ProcessorFeatures up;
  if (features.Avx2) {
    up.Avx2 = true;
    tables.push_back(PathsFor(up));
  }
  if (features.Avx512Vl) {
    up.Avx512Vl = true;
    tables.push_back(PathsFor(up));
  }
  if (features.Avx512BwVl) {
    up.Avx512BwVl = true;
    tables.push_back(PathsFor(up));
  }
  return tables;
}

const ProcessorPaths kProcessorPaths = PathsFor(AskProcessor());

}  // namespace nivrafill

// Fills the processor table (processor.h): the portable functions, then the
// variants the processor offers. It names functions of every layer, so it
// sits above them all, and they include only processor.h to call through it.
#include <vector>

#include "device_coords.h"
#include "inside_ring.h"
#include "processor.h"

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

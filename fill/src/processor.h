// The functions that have variants for processors beyond SSE2, in one table
// filled once at load from what the processor offers: call sites call
// through it and never ask the processor themselves. Here at the bottom,
// so that any file may call through it; the table is filled above every
// file it names (processor_paths.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "nivrafill.h"

// The variants are compiled, each function for its processor, where the
// compiler can target those processors and ask for them at run time.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define NIVRAFILL_HAS_VARIANTS 1
#endif

namespace nivrafill {

struct ViewTransform;
struct DevicePoint;
struct ActiveArrays;
struct RowRuns;
struct StepResult;
class SolidRuns;

struct ProcessorFeatures {
  bool Avx2 = false;
  // AVX-512 on 256-bit registers as well.
  bool Avx512Vl = false;
  // Byte masks on 128- and 256-bit registers.
  bool Avx512BwVl = false;
};

// A path no processor takes: its function is never called.
inline constexpr size_t kNeverEdges = SIZE_MAX;
inline constexpr int64_t kNeverPixels = INT64_MAX;

struct ProcessorPaths {
  // A ring of kWideRingPoints or more to device points, where every
  // coordinate rounds into the int32 range; false declines (device_coords.h).
  bool (*RingToDeviceInt32)(const ViewTransform& view, const WorldPoint* points, int32_t count, DevicePoint* out);
  // The active edges stepped from WideStepFrom edges on (active_edges.h).
  size_t WideStepFrom;
  StepResult (*StepActiveWide)(const ActiveArrays& edges, size_t count, int32_t row);
  // A row's pairs of columns joined into runs before they are painted, from
  // WideJoinFrom edges on; fewer are joined as they are painted.
  size_t WideJoinFrom;
  size_t (*JoinPairsWide)(const int32_t* columns, size_t count, const RowRuns& runs);
  // Solid runs of WideRunFrom pixels or more (solid_runs.h).
  int64_t WideRunFrom;
  void (*WriteWideRun)(uint8_t* p, int64_t pixels, const uint8_t* run);
  // A ring whose every vertex lies in the target, stroked straight into the
  // bitmap (stroker.cpp).
  void (*StrokeInside)(std::span<DevicePoint> ring, const SolidRuns& runs, int32_t height, bool joinRows);
};

// What this processor offers; nothing where the variants are not compiled.
ProcessorFeatures AskProcessor();

// The table for a processor with these features (processor_paths.cpp).
ProcessorPaths PathsFor(const ProcessorFeatures& features);
// Each table a processor with these features can run, from the portable one
// to its own: the tests compare every variant with the portable path.
std::vector<ProcessorPaths> PathsUpTo(const ProcessorFeatures& features);

// This processor's table.
extern const ProcessorPaths kProcessorPaths;

#if defined(NIVRAFILL_HAS_VARIANTS)
// Each variant file puts its functions in the table.
void UseAvx2RingConversion(ProcessorPaths& paths);
void UseAvx512RingConversion(ProcessorPaths& paths);
void UseAvx512ActiveEdges(ProcessorPaths& paths);
void UseAvx512SolidRuns(ProcessorPaths& paths);
void UseAvx512BwStroke(ProcessorPaths& paths);
#endif

}  // namespace nivrafill

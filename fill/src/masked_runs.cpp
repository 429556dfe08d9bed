#include "masked_runs.h"

#if defined(NIVRAFILL_HAS_MASKED_RUNS)
namespace nivrafill {

namespace {

bool AskMaskedRuns() {
  // Also before the runtime's own initialisation has asked the processor.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

}  // namespace

const bool kHasMaskedRuns = AskMaskedRuns();

}  // namespace nivrafill
#endif

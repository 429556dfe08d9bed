#include "processor.h"

namespace nivrafill {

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

}  // namespace nivrafill

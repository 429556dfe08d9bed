#include "processor.h"

#if defined(NIVRAFILL_ASKS_PROCESSOR)
namespace nivrafill {

namespace {

// __builtin_cpu_init: also before the runtime's own initialisation has
// asked the processor.
bool AskAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool AskAvx512Vl() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}

bool AskAvx512BwVl() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

}  // namespace

const bool kHasAvx2 = AskAvx2();
const bool kHasAvx512Vl = AskAvx512Vl();
const bool kHasAvx512BwVl = AskAvx512BwVl();

}  // namespace nivrafill
#endif

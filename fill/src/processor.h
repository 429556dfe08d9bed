// What the processor offers beyond SSE2, asked once at load: the paths
// that use it are compiled for it function by function, and the others
// stay for every processor.
#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define NIVRAFILL_ASKS_PROCESSOR 1

namespace nivrafill {

extern const bool kHasAvx2;
// AVX-512 on 256-bit registers as well.
extern const bool kHasAvx512Vl;
// Byte masks on 128- and 256-bit registers.
extern const bool kHasAvx512BwVl;

}  // namespace nivrafill
#endif

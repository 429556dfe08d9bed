// Turns bytes into a sequence of NIVRAFILL calls and runs it against the
// library, checking after every call that nothing outside the target's
// pixels changed. Shared by the libFuzzer harness and the replay program.
// The calls go to the default context, or to the calling thread's context
// while a filltest::DrawOn is alive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fillfuzz {

// Registers the fixed table of pattern tiles; call once per process before
// the first sequence. A table id always stands for the same tile, so what a
// sequence paints does not depend on the sequences run before it.
void RegisterPatternTiles();

// Runs the calls the bytes describe from a freshly reset drawing state.
// Aborts with a message on stderr when a call broke a guarantee of the
// library; returns a digest of every painted byte and every answer.
uint64_t RunCallSequence(const uint8_t* data, size_t size);

}  // namespace fillfuzz

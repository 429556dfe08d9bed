// The pyramid output a name asks for (see pyramid_output.h).
#ifndef NIVRA_RENDER_MAKE_OUTPUT_H
#define NIVRA_RENDER_MAKE_OUTPUT_H

#include "pyramid/pyramid_output.h"

#include <memory>

namespace nivra::render {

// Throws OutputError when the output cannot be created.
std::unique_ptr<PyramidOutput> MakePyramidOutput(const PyramidSettings& settings);

}  // namespace nivra::render

#endif

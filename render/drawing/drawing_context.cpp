/*
 * Creates the library context and registers the hatch patterns on it, so a drawing that selects
 * one finds it there.
 */
#include "drawing/drawing_context.h"

#include "style/patterns.h"

#include <new>

namespace nivra::render {

DrawingContext::DrawingContext() : context_(Nivra_CreateContext()) {
  if (!context_) throw std::bad_alloc();
  RegisterHatchPatterns(context_.get());
}

}  // namespace nivra::render

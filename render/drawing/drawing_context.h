// A drawing context of the library, owned: each thread that draws has its
// own, as contexts share nothing.
#ifndef NIVRA_RENDER_DRAWING_CONTEXT_H
#define NIVRA_RENDER_DRAWING_CONTEXT_H

#include <nivrafill.h>

#include <memory>

namespace nivra::render {

class DrawingContext {
 public:
  // With the renderer's hatch patterns registered; throws std::bad_alloc.
  DrawingContext();

  NivraContext* Get() const { return context_.get(); }

 private:
  struct Destroy {
    void operator()(NivraContext* context) const { Nivra_DestroyContext(context); }
  };
  std::unique_ptr<NivraContext, Destroy> context_;
};

}  // namespace nivra::render

#endif

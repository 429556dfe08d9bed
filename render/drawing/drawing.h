// Draws features into a canvas through the library.
#ifndef NIVRA_RENDER_DRAWING_H
#define NIVRA_RENDER_DRAWING_H

#include "drawing/canvas.h"
#include "data/geo_data.h"
#include "style/style.h"
#include "drawing/view.h"

#include <nivrafill.h>

#include <cstddef>
#include <vector>

namespace nivra::render {

// The features by index, in the order given (all of them: AllFeatures).
std::vector<size_t> AllFeatures(const std::vector<Feature>& features);

// Fills the features of `order`, then outlines them, then dithers, as the
// style (parallel to `features`) says, on `context` into `target`. Shows a
// progress bar when `showProgress` and stderr is a terminal.
void DrawMap(NivraContext* context, const std::vector<Feature>& features, const std::vector<size_t>& order,
             const MapStyle& style, const View& view, const DrawTarget& target, bool showProgress);

}  // namespace nivra::render

#endif

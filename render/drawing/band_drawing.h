// A map drawn as horizontal bands of the image at once, each band on a
// thread with a drawing context of its own.
//
// The image is cut into the same bands whatever the number of threads, so
// every thread count writes the same bytes. The library treats its target's
// first and last rows apart (a horizontal edge there is not painted, and a
// thick outline misses what lies beyond them), so each band is drawn with
// eight rows of memory of its own above and below it: those rows take the
// edge effects, and the band's own rows get the pixels of the image drawn
// whole, up to rounding: a vertex or an edge's x that falls exactly
// halfway between two pixels may round the other way, as the band's offset
// differs and its edges are stepped from its first row. Eight
// rows keep the 8x8 hatch tiles and dither, placed by target row, in phase.
#ifndef NIVRA_RENDER_BAND_DRAWING_H
#define NIVRA_RENDER_BAND_DRAWING_H

#include "drawing/drawing.h"

#include <vector>

namespace nivra::render {

inline constexpr RowLayout kBandLayout{512, 8};

// A canvas in bands, not painted yet: DrawMapInBands paints it.
Canvas AllocateBandedCanvas(int32_t width, int32_t height);

// Paints the background of each band, then draws the features of `order`
// into it, in that order, as DrawMap does, on `threads` threads.
void DrawMapInBands(const std::vector<Feature>& features, const std::vector<size_t>& order, const MapStyle& style,
                    const View& view, Rgb background, Canvas& canvas, int threads, bool showProgress);

}  // namespace nivra::render

#endif

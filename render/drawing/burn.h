// --burn: each feature drawn in a colour that numbers it, then each pixel's
// number turned into that feature's value of the property. Numbering
// rather than drawing the values keeps every 32-bit value exact.
#ifndef NIVRA_RENDER_BURN_H
#define NIVRA_RENDER_BURN_H

#include "drawing/canvas.h"
#include "data/geo_data.h"
#include "style/style.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::render {

// The burned property's value of each feature; features without it are
// left out of the drawing. Throws InputError for a value that is not a
// whole number from 0 to 2^32-1.
struct BurnValues {
  std::vector<size_t> order;     // the features drawn
  std::vector<uint32_t> values;  // parallel to the features
};

// `property` is one of the query's names.
BurnValues ReadBurnValues(const std::vector<Feature>& features, const PropertyQuery& query,
                          const std::string& property);

// Every feature filled in the colour of its number (its index plus one;
// the background is 0, black) over the pixels whose centre is inside, as
// gdal_rasterize burns polygons; nothing else drawn.
MapStyle BurnStyle(const std::vector<Feature>& features);

// One value a pixel, rows top first.
struct ValueRaster {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> values;
  uint32_t nodata;
};

ValueRaster BurnedValues(const Canvas& canvas, const BurnValues& burn, uint32_t nodata);

}  // namespace nivra::render

#endif

// The number types a raster's values are stored in, and which of them a
// set of values needs: rasterio's choice, shared by the GeoTIFF writer and
// the Python package.
#ifndef NIVRA_RENDER_VALUE_TYPES_H
#define NIVRA_RENDER_VALUE_TYPES_H

namespace nivra::render {

enum class ValueType { kUInt8, kUInt16, kUInt32, kUInt64, kInt16, kInt32, kInt64, kFloat32, kFloat64 };

// The narrowest type that holds every value from `low` to `high`: unsigned
// when none is negative, else 16 bits or wider; float32 unless they reach
// beyond its range (or are not numbers).
ValueType NarrowestType(double low, double high, bool integers);

// NumPy's name of the type ("uint8", "float32", ...).
const char* ValueTypeName(ValueType type);

}  // namespace nivra::render

#endif

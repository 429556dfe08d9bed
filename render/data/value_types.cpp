/*
 * Picks a number type from the range of the values and gives its name.
 */
#include "data/value_types.h"

#include <limits>

namespace nivra::render {

ValueType NarrowestType(double low, double high, bool integers) {
  if (integers) {
    if (low >= 0) {
      return high <= 0xff         ? ValueType::kUInt8
             : high <= 0xffff     ? ValueType::kUInt16
             : high <= 0xffffffff ? ValueType::kUInt32
                                  : ValueType::kUInt64;
    }
    // There is no int8 step: -1 to 5 gives int16, and -1 to 40000 gives int32.
    if (low >= -0x8000 && high <= 0x7fff) return ValueType::kInt16;
    // The LL matters: with a 32-bit int, 0x80000000 is unsigned, and negating it would give
    // positive 2147483648.
    if (low >= -0x80000000LL && high <= 0x7fffffff) return ValueType::kInt32;
    return ValueType::kInt64;
  }
  const double limit = std::numeric_limits<float>::max();
  // Infinities and NaN fail a comparison here and so end as float64.
  return -limit <= low && high <= limit ? ValueType::kFloat32 : ValueType::kFloat64;
}

const char* ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::kUInt8:
      return "uint8";
    case ValueType::kUInt16:
      return "uint16";
    case ValueType::kUInt32:
      return "uint32";
    case ValueType::kUInt64:
      return "uint64";
    case ValueType::kInt16:
      return "int16";
    case ValueType::kInt32:
      return "int32";
    case ValueType::kInt64:
      return "int64";
    case ValueType::kFloat32:
      return "float32";
    case ValueType::kFloat64:
      return "float64";
  }
  return "float64";
}

}  // namespace nivra::render

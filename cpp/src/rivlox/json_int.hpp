#pragma once
// Integer conversions of the settings readers (internal to the core).
#include <cmath>
#include <cstdint>

namespace rivlox {

// Truncation toward zero to int32; NaN and values outside the int32 range give -2147483648.
inline std::int32_t json_int32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return std::int32_t(v);
}

// ECMAScript ToUint32: the low 32 bits of the integer part; NaN and infinities give 0.
inline std::uint32_t json_uint32_bits(double v) {
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return std::uint32_t(m);
}

}  // namespace rivlox

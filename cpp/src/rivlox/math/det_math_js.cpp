// The wide path of ECMAScript ToUint32 and truncation to int32; js_round and
// the narrow path of ToUint32 are inline in rivlox/det_math.hpp.

#include <cmath>
#include <cstdint>

#include "rivlox/det_math.hpp"

namespace rivlox {

std::uint32_t js_to_uint32_wide(double v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    if (t >= -2147483648.0 && t <= 2147483647.0) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(t));
    }
    // fmod is exact; the remainder is integral and lies in (-2^32, 2^32), so
    // adding 2^32 to a negative one is exact too.
    double r = std::fmod(t, 4294967296.0);
    if (r < 0.0) r = r + 4294967296.0;
    return static_cast<std::uint32_t>(r);
}

std::int32_t trunc_to_int32(double v) {
    const double t = std::trunc(v);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(t);
}

}  // namespace rivlox

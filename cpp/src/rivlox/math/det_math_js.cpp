// ECMAScript rounding and the three double-to-integer rules.

#include <cmath>
#include <cstdint>

#include "rivlox/det_math.hpp"

namespace rivlox {

double js_round(double x) {
    // NaN, the infinities and every magnitude of 2^52 and above are integral
    // already (or not numbers); returned as they are.
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    // x - floor(x) is exact below 2^52, so 0.49999999999999994 stays below
    // one half (floor(x + 0.5) would round it up).
    double r = std::floor(x);
    if (x - r >= 0.5) r = r + 1.0;
    // ECMAScript Math.round: a zero result from a negative input, or from -0, is -0.
    if (r == 0.0 && (x < 0.0 || std::signbit(x))) return -0.0;
    return r;
}

std::uint32_t js_to_uint32(double v) {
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

std::int32_t js_to_int32(double v) {
    // Two's-complement reading of the ToUint32 bits (well defined in C++20).
    return static_cast<std::int32_t>(js_to_uint32(v));
}

std::int32_t trunc_to_int32(double v) {
    const double t = std::trunc(v);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(t);
}

}  // namespace rivlox

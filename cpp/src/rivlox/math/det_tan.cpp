// fdlibm's tangent: reduction by pi/2 and __kernel_tan, which returns tan or
// -1/tan of the reduced argument by the parity of the quadrant.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double T[13] = {
    0.3333333333333341,    0.13333333333320124,     0.05396825397622605,   0.021869488294859542,  0.0088632398235993,
    0.0035920791075913124, 0.0014562094543252903,   0.0005880412408202641, 0.0002464631348184699, 7.817944429395571e-05,
    7.140724913826082e-05, -1.8558637485527546e-05, 2.590730518636337e-05,
};

// -1 / (x + r) with w = x + r, computed so that the division error is
// compensated: the reciprocal's and w's high parts are exact products.
double minus_reciprocal(double w, double x, double r) {
    const double z = det::clear_low_word(w);
    const double v = r - (z - x);
    const double a = -1.0 / w;
    const double t = det::clear_low_word(a);
    const double s = 1.0 + t * z;
    return t + a * (s + t * v);
}

}  // namespace

double fdlibm_kernel_tan(double x, double y, int iy) {
    const std::int32_t k = det::abs_high_word(x);
    if (k < 0x3E300000 && trunc_to_int32(x) == 0) {  // |x| < 2^-28
        if (x == 0.0 && iy == -1) return 1.0 / std::fabs(x);
        if (iy == 1) return x;
        const double w = x + y;
        return minus_reciprocal(w, x, y);
    }
    const bool negative = std::signbit(x);
    const bool big = k >= 0x3FE59428;  // |x| >= 0.6744
    if (big) {
        // tan(pi/4 - x) = (1 - tan x) / (1 + tan x) keeps the series short.
        if (negative) {
            x = -x;
            y = -y;
        }
        x = (det::kPiO4 - x) + (det::kPiO4Lo - y);
        y = 0.0;
    }
    const double z = x * x;
    const double w2 = z * z;
    // Odd and even coefficients split into two polynomials of z^2.
    double r = ((((T[11] * w2 + T[9]) * w2 + T[7]) * w2 + T[5]) * w2 + T[3]) * w2 + T[1];
    const double v = z * (((((T[12] * w2 + T[10]) * w2 + T[8]) * w2 + T[6]) * w2 + T[4]) * w2 + T[2]);
    const double s = z * x;
    r = y + z * (s * (r + v) + y);
    r = r + T[0] * s;
    const double w = x + r;
    if (big) {
        const double fiy = iy;
        return (1.0 - (negative ? 2.0 : 0.0)) * (fiy - 2.0 * (x - (w * w / (w + fiy) - r)));
    }
    if (iy == 1) return w;
    return minus_reciprocal(w, x, r);
}

double det_tan(double x) {
    const std::int32_t k = det::abs_high_word(x);
    if (k <= 0x3FE921FB) return fdlibm_kernel_tan(x, 0.0, 1);
    if (k >= 0x7FF00000) return x - x;
    double y0, y1;
    const int n = fdlibm_rem_pio2(x, y0, y1);
    return fdlibm_kernel_tan(y0, y1, (n & 1) == 0 ? 1 : -1);
}

}  // namespace rivlox

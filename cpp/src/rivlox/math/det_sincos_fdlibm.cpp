// fdlibm variant of sine and cosine: reduction by pi/2 (fdlibm_rem_pio2) and
// the kernels __kernel_sin and __kernel_cos on |x| <= pi/4.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

using namespace det::kernel_coefficients;

// __kernel_sin(x, y, iy): sin(x + y) for |x + y| <= pi/4; iy = 0 when y is 0.
double kernel_sin(double x, double y, int iy) {
    if (det::abs_high_word(x) < 0x3E400000 && trunc_to_int32(x) == 0) return x;  // |x| < 2^-27
    const double z = x * x;
    const double v = z * x;
    const double r = (((S6 * z + S5) * z + S4) * z + S3) * z + S2;
    if (iy == 0) return x + (r * z + S1) * v;
    return x - (((0.5 * y - r * v) * z - y) - v * S1);
}

}  // namespace

double fdlibm_kernel_cos(double x, double y) {
    const std::int32_t k = det::abs_high_word(x);
    if (k < 0x3E400000 && trunc_to_int32(x) == 0) return 1.0;  // |x| < 2^-27
    const double z = x * x;
    const double r = (((((C6 * z + C5) * z + C4) * z + C3) * z + C2) * z + C1) * z;
    if (k < 0x3FD33333) return 1.0 - (0.5 * z - (z * r - x * y));  // |x| < 0.3
    // 1 - z/2 loses bits for larger x; subtract a short qx = about x^2/4 exactly first.
    const double qx = k > 0x3FE90000 ? 0.28125 : det::from_words(static_cast<std::uint32_t>(k - 0x00200000), 0);
    const double hz = 0.5 * z - qx;
    const double a = 1.0 - qx;
    return a - (hz - (z * r - x * y));
}

double det_sin_fdlibm(double x) {
    const std::int32_t k = det::abs_high_word(x);
    if (k <= 0x3FE921FB) return kernel_sin(x, 0.0, 0);
    if (k >= 0x7FF00000) return x - x;
    double y0, y1;
    switch (fdlibm_rem_pio2(x, y0, y1) & 3) {
        case 0: return kernel_sin(y0, y1, 1);
        case 1: return fdlibm_kernel_cos(y0, y1);
        case 2: return -kernel_sin(y0, y1, 1);
        default: return -fdlibm_kernel_cos(y0, y1);
    }
}

double det_cos_fdlibm(double x) {
    const std::int32_t k = det::abs_high_word(x);
    if (k <= 0x3FE921FB) return fdlibm_kernel_cos(x, 0.0);
    if (k >= 0x7FF00000) return x - x;
    double y0, y1;
    switch (fdlibm_rem_pio2(x, y0, y1) & 3) {
        case 0: return fdlibm_kernel_cos(y0, y1);
        case 1: return -kernel_sin(y0, y1, 1);
        case 2: return -fdlibm_kernel_cos(y0, y1);
        default: return kernel_sin(y0, y1, 1);
    }
}

}  // namespace rivlox

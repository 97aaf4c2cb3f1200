// The quick family: short reductions and fdlibm's kernel polynomials, for
// the arguments of a few turns that the car models and the contact geometry use.

#include <bit>
#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

using det::kStandardNaN;

using namespace det::kernel_coefficients;

double sin_poly(double r) {
    const double z = r * r;
    const double ps = ((((S6 * z + S5) * z + S4) * z + S3) * z + S2) * z + S1;
    return ps * (z * r) + r;
}

// One-step reduction by pi/2: x = f * pi/2 + r with f the nearest integer
// (ties up), q = f modulo 4 in 0..3.
int quick_reduce(double x, double& r) {
    const double a = x * det::kInvPiO2;
    double f = std::floor(a);
    if (a - f >= 0.5) f = f + 1.0;
    r = (x - f * det::kPiO2_1) - f * det::kPiO2_1t;
    // q = the two lowest bits of f as a two's-complement integer (-1 gives 3).
    // A 64-bit conversion is defined only below 2^63; every double of 2^54 and
    // above is a multiple of 4, so its quadrant is 0.
    if (!(std::fabs(f) < 0x1p62)) return 0;
    return static_cast<int>(static_cast<std::int64_t>(f) & 3);
}

}  // namespace

double quick_cos_poly(double r) {
    const double z = r * r;
    const double pc = ((((C6 * z + C5) * z + C4) * z + C3) * z + C2) * z + C1;
    return pc * (z * z) + (1.0 - z * 0.5);
}

double quick_sin(double x) {
    if (!std::isfinite(x)) return kStandardNaN;
    double r;
    switch (quick_reduce(x, r)) {
        case 0: return sin_poly(r);
        case 1: return quick_cos_poly(r);
        case 2: return -sin_poly(r);
        default: return -quick_cos_poly(r);
    }
}

double quick_cos(double x) {
    if (!std::isfinite(x)) return kStandardNaN;
    double r;
    switch (quick_reduce(x, r)) {
        case 0: return quick_cos_poly(r);
        case 1: return -sin_poly(r);
        case 2: return -quick_cos_poly(r);
        default: return sin_poly(r);
    }
}

void quick_sin_cos(double x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = c = kStandardNaN;
        return;
    }
    double r;
    const int q = quick_reduce(x, r);
    const double sp = sin_poly(r), cp = quick_cos_poly(r);
    switch (q) {
        case 0: s = sp, c = cp; break;
        case 1: s = cp, c = -sp; break;
        case 2: s = -sp, c = -cp; break;
        default: s = -cp, c = sp; break;
    }
}

double quick_atan2(double y, double x) {
    if (std::isnan(y) || std::isnan(x)) return kStandardNaN;
    if (x == 0.0) {
        if (y > 0.0) return det::kPiO2;
        if (y < 0.0) return -det::kPiO2;
        if (!std::signbit(x)) return y;
        return std::signbit(y) ? -det::kPi : det::kPi;
    }
    if (y == 0.0) {
        if (x > 0.0) return y;
        return std::signbit(y) ? -det::kPi : det::kPi;
    }
    const double c = std::fabs(y / x);
    double d;
    if (std::isnan(c)) {
        d = c;  // both infinite
    } else if (c >= 1e17) {
        d = det::kPiO2;
    } else if (c < 0.4375) {
        d = det::atan_kernel(c, -1);
    } else if (c < 1.1875) {
        d = c < 0.6875 ? det::atan_kernel(((c + c) - 1.0) / (c + 2.0), 0) : det::atan_kernel((c - 1.0) / (c + 1.0), 1);
    } else if (c < 2.4375) {
        d = det::atan_kernel((c - 1.5) / (c * 1.5 + 1.0), 2);
    } else {
        d = det::atan_kernel(-1.0 / c, 3);
    }
    if (x > 0.0) return y < 0.0 ? -d : d;
    const double v = det::kPi - (d - det::kPiLo);
    return y < 0.0 ? -v : v;
}

double quick_pow(double x, double y) {
    if (y == 1.0) return x;
    if (y == 0.0) return 1.0;
    if (y == std::floor(y) && y > 0.0 && y <= 64.0) {
        const int n = static_cast<int>(y);
        double result = 1.0;
        for (int i = 0; i < n; ++i) result = result * x;
        return result;
    }
    const double d = js_round(1.0 / y);
    if (d >= 2.0 && d <= 64.0 && 1.0 / d == y && x > 0.0) {
        // d-th root by 60 Newton steps. No tolerance decides the end, so the
        // bits never depend on a convergence test. A step is a function of r
        // alone (x and d stay), so once one gives back r bit for bit, every
        // later one would too: stopping there is the 60 steps' result. The
        // roots a frame takes (0.9375, 0.5, 0.55 to the 1/N) repeat after
        // four or five steps.
        const int n = static_cast<int>(d);
        double r = x < 1.0 ? 1.0 : x;
        for (int iter = 0; iter < 60; ++iter) {
            double e = 1.0;
            for (int i = 0; i < n - 1; ++i) e = e * r;
            const double next = r - (e * r - x) / (e * d);
            if (std::bit_cast<std::uint64_t>(next) == std::bit_cast<std::uint64_t>(r)) break;
            r = next;
        }
        return r;
    }
    return det_pow(x, y);
}

}  // namespace rivlox

// fdlibm's asin, atan and atan2.

#include <cmath>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace det {

namespace {

// Computes arcsine and arctangent from polynomial approximations on small ranges. det_atan shifts
// its argument close to zero, and atan_kernel evaluates the polynomial and adds the angle of the
// chosen breakpoint back. det_atan2 settles the special values first, then passes |y / x| to
// det_atan and moves the angle to the right quadrant. det_asin works apart from these, with a
// rational approximation and a square root for larger arguments. The grouping of the sums decides
// the rounding, so it must not be rearranged.
constexpr double kAtanHi[4] = {0.4636476090008061, 0.7853981633974483, 0.982793723247329, 1.5707963267948966};
// The parts of atan(0.5), atan(1), atan(1.5) and pi/2 that the doubles in kAtanHi cannot hold, in
// the same order.
constexpr double kAtanLo[4] = {2.2698777452961687e-17, 3.061616997868383e-17, 1.3903311031230998e-17,
                               6.123233995736766e-17};
constexpr double aT[11] = {0.3333333333333293,   -0.19999999999876483,  0.14285714272503466, -0.11111110405462356,
                           0.09090887133436507,  -0.0769187620504483,   0.06661073137387531, -0.058335701337905735,
                           0.049768779946159324, -0.036531572744216916, 0.016285820115365782};

}  // namespace

// Returns atan(t) plus the angle of the breakpoint; a negative index means no shift.
double atan_kernel(double t, int breakpoint) {
    const double z = t * t;
    const double w = z * z;
    // Odd and even coefficients in two interleaved polynomials of w.
    const double s1 = z * (((((aT[10] * w + aT[8]) * w + aT[6]) * w + aT[4]) * w + aT[2]) * w + aT[0]);
    const double s2 = w * ((((aT[9] * w + aT[7]) * w + aT[5]) * w + aT[3]) * w + aT[1]);
    const double u = (s2 + s1) * t;
    if (breakpoint < 0) return t - u;
    // The small terms are combined first and the large one comes last, so the low part is not lost
    // to rounding.
    return kAtanHi[breakpoint] - ((u - kAtanLo[breakpoint]) - t);
}

}  // namespace det

namespace {

using det::kStandardNaN;

constexpr double pS0 = 0.16666666666666666;
constexpr double pS1 = -0.3255658186224009;
constexpr double pS2 = 0.20121253213486293;
constexpr double pS3 = -0.04005553450067941;
constexpr double pS4 = 0.0007915349942898145;
constexpr double pS5 = 3.479331075960212e-05;
constexpr double qS1 = -2.403394911734414;
constexpr double qS2 = 2.0209457602335057;
constexpr double qS3 = -0.6882839716054533;
constexpr double qS4 = 0.07703815055590194;

// The ratio asin_p / asin_q at t = x * x approximates (asin(x) - x) / x.
double asin_p(double t) { return (((((pS5 * t + pS4) * t + pS3) * t + pS2) * t + pS1) * t + pS0) * t; }
double asin_q(double t) { return (((qS4 * t + qS3) * t + qS2) * t + qS1) * t + 1.0; }

}  // namespace

double det_asin(double x) {
    const std::int32_t k = det::abs_high_word(x);
    if (k >= 0x3FF00000) {
        // Exactly 1 or -1; multiplying by x carries the sign.
        if (std::fabs(x) == 1.0) return x * det::kPiO2 + x * det::kPiO2Lo;
        return kStandardNaN;  // |x| > 1, infinite or NaN
    }
    if (k < 0x3FE00000) {
        // Below 2^-27 the cubic term is too small to change x, and returning x keeps -0.0.
        if (k < 0x3E400000) return x;
        const double t = x * x;
        return (asin_p(t) / asin_q(t)) * x + x;
    }
    // 0.5 <= |x| < 1: asin(x) = pi/2 - 2 asin(sqrt((1 - |x|) / 2)).
    const double w = 1.0 - std::fabs(x);
    const double t = w * 0.5;
    const double s = std::sqrt(t);
    double result;
    // From about 0.975 up, s is small enough for the direct formula without splitting.
    if (k >= 0x3FEF3333) {
        result = det::kPiO2 - (2.0 * (s + s * (asin_p(t) / asin_q(t))) - det::kPiO2Lo);
    } else {
        // s split into a short high part so that t - hi^2 is exact.
        const double hi = det::clear_low_word(s);
        // The rest of the root: t - hi^2 = (sqrt(t) - hi)(sqrt(t) + hi), so hi + c is closer to
        // sqrt(t) than s alone.
        const double c = (t - hi * hi) / (s + hi);
        const double r = asin_p(t) / asin_q(t);
        result = det::kPiO4 - (((s + s) * r - (det::kPiO2Lo - 2.0 * c)) - (det::kPiO4 - 2.0 * hi));
    }
    // The branches above used |x|; asin is odd, so the sign goes back here.
    return std::signbit(x) ? -result : result;
}

double det_atan(double x) {
    const std::int32_t k = det::abs_high_word(x);
    if (k >= 0x44100000) {  // |x| >= 2^66, infinite or NaN
        if (std::isnan(x)) return x + x;
        return std::signbit(x) ? -det::kPiO2 : det::kPiO2;
    }
    if (k < 0x3FDC0000) {              // |x| < 0.4375
        if (k < 0x3E400000) return x;  // |x| < 2^-27
        return det::atan_kernel(x, -1);
    }
    const double c = std::fabs(x);
    double v;
    if (k < 0x3FF30000) {      // |x| < 1.1875
        if (k < 0x3FE60000) {  // |x| < 0.6875
            // (c - 0.5) / (1 + 0.5c) with both sides doubled. For c = 0.6 it is 0.2 / 2.6, about
            // 0.077, and 0.4636 + 0.0768 gives 0.5404.
            v = det::atan_kernel(((c + c) - 1.0) / (c + 2.0), 0);
        } else {
            v = det::atan_kernel((c - 1.0) / (c + 1.0), 1);
        }
    } else if (k < 0x40038000) {  // |x| < 2.4375
        v = det::atan_kernel((c - 1.5) / (c * 1.5 + 1.0), 2);
    } else {
        // For positive c, atan(c) = pi/2 + atan(-1/c), which keeps the kernel's argument small.
        v = det::atan_kernel(-1.0 / c, 3);
    }
    return std::signbit(x) ? -v : v;
}

double det_atan2(double y, double x) {
    // y + x, with the NaN it returns made explicit: IEEE 754 leaves open which
    // of two NaN operands propagates, and compilers may swap the operands.
    if (std::isnan(y)) return y + y;
    if (std::isnan(x)) return x + x;
    if (x == 1.0) return det_atan(y);
    // m = 2 * sign(x) + sign(y)
    const int m = (std::signbit(x) ? 2 : 0) + (std::signbit(y) ? 1 : 0);
    if (y == 0.0) {
        // Returning y itself keeps the sign of a zero.
        if (m < 2) return y;
        return m == 2 ? det::kPi : -det::kPi;
    }
    if (x == 0.0) return std::signbit(y) ? -det::kPiO2 : det::kPiO2;
    if (std::isinf(x)) {
        if (std::isinf(y)) {
            constexpr double kThreePiO4 = 2.356194490192345;
            constexpr double kInfInf[4] = {det::kPiO4, -det::kPiO4, kThreePiO4, -kThreePiO4};
            return kInfInf[m];
        }
        constexpr double kInfX[4] = {0.0, -0.0, det::kPi, -det::kPi};
        return kInfX[m];
    }
    if (std::isinf(y)) return y < 0.0 ? -det::kPiO2 : det::kPiO2;

    // Exponent difference decides whether y / x is safe to form.
    const std::int32_t k = (det::abs_high_word(y) - det::abs_high_word(x)) >> 20;
    double z;
    if (k > 60) {
        // The quotient exceeds 2^60, so its arctangent rounds to pi/2.
        z = det::kPiO2;
    } else if (std::signbit(x) && k < -60) {
        // Next to pi such a tiny angle vanishes. For positive x it is itself the result, so it is
        // still computed below.
        z = 0.0;
    } else {
        z = det_atan(std::fabs(y / x));
    }
    switch (m) {
        case 0: return z;
        case 1: return -z;
        // Second quadrant: y = 1, x = -1 gives z = pi/4 and the result 3pi/4. Taking kPiLo from z
        // first keeps its contribution.
        case 2: return det::kPi - (z - det::kPiLo);
        default: return (z - det::kPiLo) - det::kPi;
    }
}

}  // namespace rivlox

// fdlibm's __ieee754_pow: x^y = 2^(y log2 x) with log2 x carried in two
// doubles, with the special cases decided on the bit patterns.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

using det::clear_low_word;
using det::from_words;
using det::high_word;
using det::kStandardNaN;
using det::low_word;

constexpr double bp[2] = {1.0, 1.5};
constexpr double dp_h[2] = {0.0, 0.5849624872207642};
constexpr double dp_l[2] = {0.0, 1.350039202129749e-08};
constexpr double two53 = 9007199254740992.0;
constexpr double huge = 1e300;
constexpr double tiny = 1e-300;
constexpr double L1 = 0.5999999999999946;
constexpr double L2 = 0.4285714285785502;
constexpr double L3 = 0.33333332981837743;
constexpr double L4 = 0.272728123808534;
constexpr double L5 = 0.23066074577556175;
constexpr double L6 = 0.20697501780033842;
constexpr double P1 = 0.16666666666666602;
constexpr double P2 = -0.0027777777777015593;
constexpr double P3 = 6.613756321437934e-05;
constexpr double P4 = -1.6533902205465252e-06;
constexpr double P5 = 4.1381367970572385e-08;
constexpr double lg2 = 0.6931471805599453;
constexpr double lg2_h = 0.6931471824645996;
constexpr double lg2_l = -1.904654299957768e-09;
constexpr double ovt = 8.008566259537294e-17;
constexpr double cp = 0.9617966939259756;
constexpr double cp_h = 0.9617967009544373;
constexpr double cp_l = -7.028461650952758e-09;
constexpr double ivln2 = 1.4426950408889634;
constexpr double ivln2_h = 1.4426950216293335;
constexpr double ivln2_l = 1.9259629911266175e-08;

// 0: y is not an integer, 1: odd integer, 2: even integer.
int integer_kind(std::int32_t iy, std::uint32_t ly) {
    if (iy >= 0x43400000) return 2;  // |y| >= 2^53
    if (iy < 0x3FF00000) return 0;   // |y| < 1
    const int e = (iy >> 20) - 0x3FF;
    if (e > 20) {
        const std::uint32_t j = ly >> (52 - e);
        if ((j << (52 - e)) == ly) return 2 - static_cast<int>(j & 1);
    } else if (ly == 0) {
        const std::uint32_t j = static_cast<std::uint32_t>(iy) >> (20 - e);
        if ((j << (20 - e)) == static_cast<std::uint32_t>(iy)) return 2 - static_cast<int>(j & 1);
    }
    return 0;
}

}  // namespace

double det_pow(double x, double y) {
    const std::int32_t hx = high_word(x), hy = high_word(y);
    const std::uint32_t lx = low_word(x), ly = low_word(y);
    std::int32_t ix = hx & 0x7FFFFFFF;
    const std::int32_t iy = hy & 0x7FFFFFFF;

    // x^0 = 1, also for a NaN x.
    if (y == 0.0) return 1.0;
    // A NaN on either side gives the standard NaN.
    if (std::isnan(x) || std::isnan(y)) return kStandardNaN;

    // Integer test of y, needed only for a negative x.
    const int yisint = hx < 0 ? integer_kind(iy, ly) : 0;

    // Special y.
    if (ly == 0) {
        if (iy == 0x7FF00000) {  // y = +-inf
            const double ax = std::fabs(x);
            if (ax == 1.0) return kStandardNaN;
            if (ax > 1.0) return hy >= 0 ? y : 0.0;
            return hy < 0 ? -y : 0.0;
        }
        if (iy == 0x3FF00000) return hy < 0 ? 1.0 / x : x;
        if (hy == 0x40000000) return x * x;
        if (hy == 0x3FE00000 && hx >= 0) return std::sqrt(x);
    }

    // Special x: +-0, +-inf, +-1.
    double ax = std::fabs(x);
    if (lx == 0 && (ix == 0x7FF00000 || ix == 0 || ix == 0x3FF00000)) {
        double z = ax;
        if (hy < 0) z = 1.0 / z;
        if (hx < 0) {
            if (ix == 0x3FF00000 && yisint == 0) return kStandardNaN;  // (-1)^non-integer
            if (yisint == 1) z = -z;
        }
        return z;
    }

    // A negative x needs an integral y; an odd one makes the result negative.
    if (hx < 0 && yisint == 0) return kStandardNaN;
    const double s = (hx < 0 && yisint == 1) ? -1.0 : 1.0;

    double t1, t2;
    if (iy > 0x41E00000) {
        // |y| > 2^31.
        if (iy > 0x43F00000) {  // |y| > 2^64: certain overflow or underflow
            if (ix <= 0x3FEFFFFF) return hy < 0 ? huge * huge : tiny * tiny;
            if (ix >= 0x3FF00000) return hy > 0 ? huge * huge : tiny * tiny;
        }
        if (ix < 0x3FEFFFFF) return hy < 0 ? s * huge * huge : s * tiny * tiny;
        if (ix > 0x3FF00000) return hy > 0 ? s * huge * huge : s * tiny * tiny;
        // |1 - x| <= 2^-20: log(x) by x - x^2/2 + x^3/3 - x^4/4.
        const double t = ax - 1.0;
        const double w = (t * t) * (0.5 - t * (0.3333333333333333 - t * 0.25));
        const double u = ivln2_h * t;
        const double v = t * ivln2_l - w * ivln2;
        t1 = clear_low_word(u + v);
        t2 = v - (t1 - u);
    } else {
        // log2(ax) = n + dp_h[k] + z_h + z_l.
        int n = 0;
        if (ix < 0x00100000) {  // subnormal x
            ax = ax * two53;
            n = -53;
            ix = high_word(ax);
        }
        n = n + (ix >> 20) - 0x3FF;
        const std::int32_t j = ix & 0x000FFFFF;
        ix = j | 0x3FF00000;
        int k;
        if (j <= 0x3988E) {
            k = 0;  // |x| < sqrt(3/2)
        } else if (j < 0xBB67A) {
            k = 1;  // |x| < sqrt(3)
        } else {
            k = 0;
            n = n + 1;
            ix = ix - 0x00100000;
        }
        ax = from_words(static_cast<std::uint32_t>(ix), low_word(ax));

        // ss = s_h + s_l = (ax - bp[k]) / (ax + bp[k])
        double u = ax - bp[k];
        double v = 1.0 / (ax + bp[k]);
        const double ss = u * v;
        const double s_h = clear_low_word(ss);
        double t_h = from_words(static_cast<std::uint32_t>(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)), 0);
        double t_l = ax - (t_h - bp[k]);
        const double s_l = v * ((u - s_h * t_h) - s_h * t_l);

        // log(ax)
        double s2 = ss * ss;
        double r = (s2 * s2) * (((((L6 * s2 + L5) * s2 + L4) * s2 + L3) * s2 + L2) * s2 + L1);
        r = r + s_l * (s_h + ss);
        s2 = s_h * s_h;
        t_h = clear_low_word((3.0 + s2) + r);
        t_l = r - ((t_h - 3.0) - s2);

        // u + v = ss * (1 + ...), then times 2 / (3 log 2)
        u = s_h * t_h;
        v = s_l * t_h + t_l * ss;
        const double p_h = clear_low_word(u + v);
        const double p_l = v - (p_h - u);
        const double z_h = cp_h * p_h;
        const double z_l = (cp_l * p_h + p_l * cp) + dp_l[k];
        const double t = n;
        t1 = clear_low_word(((z_h + z_l) + dp_h[k]) + t);
        t2 = z_l - (((t1 - t) - dp_h[k]) - z_h);
    }

    // (y1 + y2) * (t1 + t2) with y1 the high part of y.
    const double y1 = clear_low_word(y);
    const double p_l = (y - y1) * t1 + y * t2;
    double p_h = y1 * t1;
    double z = p_l + p_h;
    std::int32_t j = high_word(z);

    // Overflow and underflow.
    if (j >= 0x40900000) {  // z >= 1024
        if (z > 1024.0 || p_l + ovt > z - p_h) return s * huge * huge;
    } else if ((j & 0x7FFFFFFF) >= 0x4090CC00) {  // z <= -1075
        if (z != -1075.0 || p_l <= z - p_h) return s * tiny * tiny;
    }

    // z = n + (p_h + p_l) with n the nearest integer when |z| > 0.5.
    const std::int32_t iz = j & 0x7FFFFFFF;
    int e = (iz >> 20) - 0x3FF;
    int n = 0;
    if (iz > 0x3FE00000) {
        n = j + (0x00100000 >> (e + 1));
        e = ((n & 0x7FFFFFFF) >> 20) - 0x3FF;
        const double t = from_words(static_cast<std::uint32_t>(n & ~(0x000FFFFF >> e)), 0);
        n = ((n & 0x000FFFFF) | 0x00100000) >> (20 - e);
        if (j < 0) n = -n;
        p_h = p_h - t;
    }

    // 2^(p_h + p_l) for |p_h + p_l| <= 0.5.
    double t = clear_low_word(p_l + p_h);
    const double u = t * lg2_h;
    const double v = (p_l - (t - p_h)) * lg2 + t * lg2_l;
    z = u + v;
    const double w = v - (z - u);
    t = z * z;
    const double t1b = z - t * ((((P5 * t + P4) * t + P3) * t + P2) * t + P1);
    // This grouping of the rational step is part of the reproduced results.
    const double r = (z * t1b) / ((t1b - 2.0) - (w + z * w));
    z = 1.0 - (r - z);

    // Scale by 2^n.
    j = high_word(z) + (n * (1 << 20));
    if ((j >> 20) <= 0) {
        z = std::scalbn(z, n);
    } else {
        z = from_words(static_cast<std::uint32_t>(j), low_word(z));
    }
    return s * z;
}

}  // namespace rivlox

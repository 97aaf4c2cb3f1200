// Table variant of sine and cosine: the IBM Accurate Mathematical Library's
// do_sin, do_cos and reduce_sincos in the form of the GNU C Library 2.28 and
// later (without its rounding-mode and errno handling). The argument is split
// at the nearest multiple of 1/128, whose sine and cosine come from
// kSinCosTable in two parts each, and the rest goes through short polynomials.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double hp0 = 1.5707963267948966;
constexpr double hp1 = 6.123233995736766e-17;
// 1.5 * 2^45: adding it rounds |x| to a multiple of 1/128 and leaves 128 |x| in the low word.
constexpr double big = 52776558133248.0;
constexpr double sn3 = -0.16666666666666488;
constexpr double sn5 = 0.008333332142857223;
constexpr double cs2 = 0.5;
constexpr double cs4 = -0.04166666666666644;
constexpr double cs6 = 0.001388888740079376;
constexpr double s1 = -0.16666666666666666;
constexpr double s2 = 0.008333333333332329;
constexpr double s3 = -0.00019841269834414642;
constexpr double s4 = 2.755729806860771e-06;
constexpr double s5 = -2.5022014848318398e-08;

// Medium reduction (reduce_sincos), 2.426265 < |x| < 105414350.
constexpr double hpinv = 0.6366197723675814;
constexpr double toint = 6755399441055744.0;  // 1.5 * 2^52
constexpr double mp1 = 1.5707963407039642;
constexpr double mp2 = -1.3909067564377153e-08;
constexpr double pp3 = -4.97899623147991e-17;
constexpr double pp4 = -1.9034889620193266e-25;

struct TableGroup {
    double sn, ssn, cs, ccs;
};

TableGroup table_group(double u) {
    // 128 |x| rounded; below 110 for every argument the kernels are meant for
    // (|x| < 0.855). A larger one is held to the last group rather than read
    // past the table.
    std::uint32_t i = det::low_word(u);
    if (i > 109) i = 109;
    const double* g = &kSinCosTable[4 * i];
    return TableGroup{g[0], g[1], g[2], g[3]};
}

int reduce_medium(double x, double& a, double& da) {
    const double t = x * hpinv + toint;
    const double xn = t - toint;
    const double y = (x - xn * mp1) - xn * mp2;
    const int n = static_cast<int>(det::low_word(t) & 3);
    double t1 = xn * pp3;
    const double t2 = y - t1;
    double db = (y - t2) - t1;
    t1 = xn * pp4;
    const double b = t2 - t1;
    db = db + ((t2 - b) - t1);
    a = b;
    da = db;
    return n;
}

double sincos_by_quadrant(double a, double da, int n) {
    const double v = (n & 1) ? table_do_cos(a, da) : table_do_sin(a, da);
    return (n & 2) ? -v : v;
}

}  // namespace

double table_do_sin(double x, double dx) {
    if (std::fabs(x) < 0.126) {
        // Taylor series of sin(x + dx) around x.
        const double z = x * x;
        const double p = (((s5 * z + s4) * z + s3) * z + s2) * z + s1;
        return ((p * x - 0.5 * dx) * z + dx) + x;
    }
    if (x <= 0.0) dx = -dx;
    const double u = std::fabs(x) + big;
    const double r = std::fabs(x) - (u - big);
    const double z = r * r;
    const double s = ((r * z) * (sn5 * z + sn3) + dx) + r;
    const double c = ((cs6 * z + cs4) * z + cs2) * z + r * dx;
    const TableGroup g = table_group(u);
    // sin(T + r) = sin T cos r + cos T sin r, with both table values in two parts.
    const double cor = ((s * g.ccs + g.ssn) - c * g.sn) + s * g.cs;
    return std::copysign(cor + g.sn, x);
}

double table_do_cos(double x, double dx) {
    if (x < 0.0) dx = -dx;
    const double u = std::fabs(x) + big;
    const double r = (std::fabs(x) - (u - big)) + dx;
    const double z = r * r;
    const double s = (r * z) * (sn5 * z + sn3) + r;
    const double c = ((cs6 * z + cs4) * z + cs2) * z;
    const TableGroup g = table_group(u);
    // cos(T + r) = cos T cos r - sin T sin r.
    return (((g.ccs - s * g.ssn) - c * g.cs) - s * g.sn) + g.cs;
}

double det_sin_table(double x) {
    const std::int32_t k = det::abs_high_word(x);
    double a, da;
    if (k < 0x3E500000) return x;
    if (k < 0x3FEB6000) return table_do_sin(x, 0.0);
    if (k < 0x400368FD) return std::copysign(table_do_cos(hp0 - std::fabs(x), hp1), x);
    if (k < 0x419921FB) {
        const int n = reduce_medium(x, a, da);
        return sincos_by_quadrant(a, da, n);
    }
    if (k < 0x7FF00000) {
        const int n = table_reduce_large(x, a, da);
        return sincos_by_quadrant(a, da, n);
    }
    return x / x;  // infinite or NaN
}

double det_cos_table(double x) {
    const std::int32_t k = det::abs_high_word(x);
    double a, da;
    if (k < 0x3E400000) return 1.0;
    if (k < 0x3FEB6000) return table_do_cos(x, 0.0);
    if (k < 0x400368FD) {
        const double y = hp0 - std::fabs(x);
        a = y + hp1;
        da = (y - a) + hp1;
        return table_do_sin(a, da);
    }
    if (k < 0x419921FB) {
        const int n = reduce_medium(x, a, da);
        return sincos_by_quadrant(a, da, n + 1);
    }
    if (k < 0x7FF00000) {
        const int n = table_reduce_large(x, a, da);
        return sincos_by_quadrant(a, da, n + 1);
    }
    return x / x;
}

}  // namespace rivlox

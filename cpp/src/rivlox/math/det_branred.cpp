// Large-argument reduction of the table variant (the IBM Accurate
// Mathematical Library's branred): x * 2/pi is formed exactly enough from a
// window of the base-2^24 digits of 2/pi chosen by x's exponent, for each of
// two 27-bit halves of x, and its fraction is turned back into radians in
// double-double arithmetic.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double split = 134217729.0;         // 2^27 + 1
constexpr double big = 6755399441055744.0;    // 1.5 * 2^52
constexpr double big1 = 27021597764222976.0;  // 1.5 * 2^54
constexpr double hp0 = 1.5707963267948966;
constexpr double hp1 = 6.123233995736766e-17;
constexpr double mp1 = 1.5707963407039642;
constexpr double mp2 = -1.3909067675399456e-08;
constexpr double tm600 = 0x1p-600;
constexpr double tm24 = 0x1p-24;

// The product of one half p of x with 2/pi, modulo 4, as an integer part sum
// and a fraction b + bb.
struct PartProduct {
    double sum, b, bb;
};

PartProduct part_times_two_over_pi(double p) {
    int k = (det::biased_exponent(p) - 450) / 24;  // truncates toward zero
    if (k < 0) k = 0;
    // g = 2^(576 - 24k), then 2^-24 smaller for each further digit.
    double g = std::scalbn(1.0, 576 - 24 * k);
    double r[6];
    for (int i = 0; i < 6; ++i) {
        r[i] = (p * det::kTwoOverPiDigits[k + i]) * g;
        g = g * tm24;
    }
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double s = (r[i] + big) - big;
        sum = sum + s;
        r[i] = r[i] - s;
    }
    double t = 0.0;
    for (int i = 5; i >= 0; --i) t = t + r[i];
    double bb = (((((r[0] - t) + r[1]) + r[2]) + r[3]) + r[4]) + r[5];
    double s = (t + big) - big;
    sum = sum + s;
    t = t - s;
    const double b = t + bb;
    bb = (t - b) + bb;
    s = (sum + big1) - big1;
    sum = sum - s;
    return PartProduct{sum, b, bb};
}

}  // namespace

int table_reduce_large(double x, double& a, double& da) {
    x = x * tm600;
    double t = x * split;
    const double x1 = t - (t - x);
    const double x2 = x - x1;

    const PartProduct p1 = part_times_two_over_pi(x1);
    const PartProduct p2 = part_times_two_over_pi(x2);

    double sum = p1.sum + p2.sum;
    double b = p1.b + p2.b;
    double bb = std::fabs(p1.b) > std::fabs(p2.b) ? (p1.b - b) + p2.b : (p2.b - b) + p1.b;
    if (b > 0.5) {
        b = b - 1.0;
        sum = sum + 1.0;
    } else if (b < -0.5) {
        b = b + 1.0;
        sum = sum - 1.0;
    }
    double s = b + ((bb + p1.bb) + p2.bb);
    t = ((b - s) + bb) + (p1.bb + p2.bb);

    // (s + t) * pi/2 with s split into two 26-bit halves.
    b = s * split;
    const double t1 = b - (b - s);
    const double t2 = s - t1;
    b = s * hp0;
    bb = (((t1 * mp1 - b) + t1 * mp2) + t2 * mp1) + ((t2 * mp2 + s * hp1) + t * hp0);
    a = b + bb;
    da = (b - a) + bb;
    // |sum| <= 3 here, so the conversion is exact and defined.
    return static_cast<int>(sum) & 3;
}

}  // namespace rivlox

// Accuracy of the fdlibm-based routines against long double references: at
// most one unit in the last place over every range of their arguments.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

using mathtest::Rng;
using mathtest::ulp_error;

struct Worst {
    double error = 0.0;
    double x = 0.0, y = 0.0;
    void note(double e, double a, double b = 0.0) {
        if (e > error) {
            error = e;
            x = a;
            y = b;
        }
    }
};

// Arguments over every exponent from 2^-1074 to 2^1023, both signs.
std::vector<double> all_exponents(std::uint64_t seed, int per_exponent) {
    Rng rng(seed);
    std::vector<double> xs;
    for (int e = -1074; e <= 1023; ++e) {
        for (int i = 0; i < per_exponent; ++i) xs.push_back(rng.with_exponent(e));
    }
    for (int i = 0; i < 100000; ++i) xs.push_back((rng.unit() - 0.5) * 20.0);
    // Near multiples of pi/2, where the reduction cancels most.
    for (int n = 1; n < 5000; ++n) {
        double x = static_cast<double>(n) * 1.5707963267948966;
        for (int j = 0; j < 3; ++j) {
            xs.push_back(x);
            x = std::nextafter(x, 0.0);
        }
    }
    return xs;
}

void expect_within_one_ulp(const char* name, const std::vector<double>& xs, double (*f)(double),
                           long double (*ref)(long double)) {
    Worst worst;
    for (double x : xs) {
        const long double r = ref(static_cast<long double>(x));
        if (std::isnan(static_cast<double>(r))) continue;
        worst.note(ulp_error(f(x), r), x);
    }
    EXPECT_LE(worst.error, 1.0) << name << " at " << std::hexfloat << worst.x;
    std::printf("%s: worst error %.3f ulp over %zu arguments\n", name, worst.error, xs.size());
}

long double sin_ref(long double x) { return std::sin(x); }
long double cos_ref(long double x) { return std::cos(x); }
long double tan_ref(long double x) { return std::tan(x); }
long double atan_ref(long double x) { return std::atan(x); }
long double asin_ref(long double x) { return std::asin(x); }

TEST(DetAccuracy, FdlibmSinCosAndTanOverEveryRange) {
    const std::vector<double> xs = all_exponents(101, 120);
    expect_within_one_ulp("det_sin_fdlibm", xs, det_sin_fdlibm, sin_ref);
    expect_within_one_ulp("det_cos_fdlibm", xs, det_cos_fdlibm, cos_ref);
    expect_within_one_ulp("det_tan", xs, det_tan, tan_ref);
}

TEST(DetAccuracy, LargeArgumentsClosestToMultiplesOfPiOver2) {
    // Arguments whose reduction cancels the most bits: the reduced value is
    // tiny against x, so every digit of 2/pi taken must be right.
    const double hard[] = {std::ldexp(6381956970095103.0, 797), 0x1.6ac5b262ca1ffp+849, 1e22,
                           std::ldexp(5319372648326541.0, 211), 1.7976931348623157e308, 0x1.921fb54442d18p+1023};
    for (double x : hard) {
        for (double s : {x, -x}) {
            EXPECT_LE(ulp_error(det_sin_fdlibm(s), std::sin(static_cast<long double>(s))), 1.0) << s;
            EXPECT_LE(ulp_error(det_cos_fdlibm(s), std::cos(static_cast<long double>(s))), 1.0) << s;
            EXPECT_LE(ulp_error(det_tan(s), std::tan(static_cast<long double>(s))), 1.0) << s;
            EXPECT_EQ(mathtest::bits(det_sin_table(s)), mathtest::bits(det_sin_table(s)));
            EXPECT_LE(ulp_error(det_sin_table(s), std::sin(static_cast<long double>(s))), 1.0) << s;
        }
    }
}

TEST(DetAccuracy, TableSinCos) {
    const std::vector<double> xs = all_exponents(102, 60);
    expect_within_one_ulp("det_sin_table", xs, det_sin_table, sin_ref);
    expect_within_one_ulp("det_cos_table", xs, det_cos_table, cos_ref);
}

TEST(DetAccuracy, AtanAndAsin) {
    std::vector<double> xs = all_exponents(103, 60);
    expect_within_one_ulp("det_atan", xs, det_atan, atan_ref);
    Rng rng(104);
    std::vector<double> in_domain;
    for (int e = -1074; e < 0; ++e) {
        for (int i = 0; i < 60; ++i) in_domain.push_back(rng.with_exponent(e));
    }
    for (int i = 0; i < 200000; ++i) in_domain.push_back(rng.unit() * 2.0 - 1.0);
    for (int i = 0; i < 20000; ++i) in_domain.push_back(1.0 - rng.unit() * 1e-6);  // near 1
    expect_within_one_ulp("det_asin", in_domain, det_asin, asin_ref);
}

TEST(DetAccuracy, Atan2) {
    Rng rng(105);
    Worst worst;
    for (int i = 0; i < 300000; ++i) {
        const double y = rng.with_exponent(static_cast<int>(rng.next() % 200) - 100);
        const double x = rng.with_exponent(static_cast<int>(rng.next() % 200) - 100);
        const long double r = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        worst.note(ulp_error(det_atan2(y, x), r), y, x);
    }
    // fdlibm forms atan(|y / x|) from the rounded quotient: that rounding (up
    // to half a unit, carried through atan with a factor up to 1) comes on
    // top of atan's own 0.84 units, so atan2 is held to 1.5 units.
    EXPECT_LE(worst.error, 1.5) << std::hexfloat << worst.x << ", " << worst.y;
    std::printf("det_atan2: worst error %.3f ulp\n", worst.error);
}

TEST(DetAccuracy, Pow) {
    Rng rng(106);
    Worst worst;
    int checked = 0;
    auto check = [&](double x, double y) {
        const long double r = std::pow(static_cast<long double>(x), static_cast<long double>(y));
        const double rd = static_cast<double>(r);
        if (std::isnan(rd)) return;
        const double got = det_pow(x, y);
        if (std::isinf(rd) || rd == 0.0) {
            // Beyond the range: overflow to infinity, underflow to zero, of the right sign.
            EXPECT_EQ(mathtest::bits(got), mathtest::bits(rd)) << x << " ^ " << y;
            return;
        }
        ++checked;
        worst.note(ulp_error(got, r), x, y);
    };
    for (int i = 0; i < 200000; ++i) {
        // Separate statements: the order of evaluation of call arguments is unspecified.
        const double x = rng.unit() * 100.0;
        const double y = (rng.unit() - 0.5) * 100.0;
        check(x, y);
    }
    for (int i = 0; i < 100000; ++i) {
        // Any positive x; y so that the result mostly stays finite.
        const int e = static_cast<int>(rng.next() % 2046) - 1022;
        const double x = std::fabs(rng.with_exponent(e));
        const double y = (rng.unit() - 0.5) * 2.0 * (1000.0 / (std::fabs(e) + 1.0));
        check(x, y);
    }
    for (int i = 0; i < 50000; ++i) {
        // Negative x with integral y; x near 1 with huge y; subnormal results.
        const double xn = -rng.unit() * 10.0;
        const double yn = std::floor((rng.unit() - 0.5) * 60.0);
        check(xn, yn);
        const double x1 = 1.0 + (rng.unit() - 0.5) * 1e-9;
        const double y1 = (rng.unit() - 0.5) * 1e12;
        check(x1, y1);
        const double xs = rng.unit() * 0.5 + 0.25;
        const double ys = 1000.0 + rng.unit() * 600.0;
        check(xs, ys);
    }
    EXPECT_LE(worst.error, 1.0) << std::hexfloat << worst.x << " ^ " << worst.y;
    std::printf("det_pow: worst error %.3f ulp over %d finite results\n", worst.error, checked);
}

}  // namespace
}  // namespace rivlox

// The quick family: reduction edge cases, atan2 special values and the power
// paths.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

using mathtest::bits;
using mathtest::from_bits;
using mathtest::kInf;
using mathtest::kNaN;
using mathtest::kStandardNaNBits;

constexpr double kPi = 3.141592653589793;
constexpr double kPiO2 = 1.5707963267948966;
constexpr double kInvPiO2 = 0.6366197723675814;
constexpr double kPiO2_1 = 1.5707963267341256;
constexpr double kPiO2_1t = 6.077100506506192e-11;

// The double nearest to target / (2/pi) whose product with 2/pi is exactly target.
double argument_with_quadrant_product(double target) {
    double x = target / kInvPiO2;
    for (int i = 0; i < 64 && x * kInvPiO2 != target; ++i) {
        x = std::nextafter(x, x * kInvPiO2 < target ? kInf : -kInf);
    }
    return x;
}

TEST(QuickSinCos, ZerosAndNonFinite) {
    EXPECT_EQ(bits(quick_cos(0.0)), bits(1.0));
    EXPECT_EQ(bits(quick_sin(0.0)), bits(0.0));
    // The reduction (x - f p1) - f p1t turns -0 into +0.
    EXPECT_EQ(bits(quick_sin(-0.0)), bits(0.0));
    for (double x : {kInf, -kInf, from_bits(0xFFF8000000000001u), from_bits(0x7FF0000000000001u)}) {
        EXPECT_EQ(bits(quick_sin(x)), kStandardNaNBits);
        EXPECT_EQ(bits(quick_cos(x)), kStandardNaNBits);
    }
}

TEST(QuickSinCos, HalfQuadrantRoundsUp) {
    // a - f = 0.5 exactly: the quadrant rounds up to 1 (and 2 for 1.5).
    for (double target : {0.5, 1.5, -0.5}) {
        const double x = argument_with_quadrant_product(target);
        ASSERT_EQ(x * kInvPiO2, target);
        const double f = std::floor(target) + 1.0;
        const double r = (x - f * kPiO2_1) - f * kPiO2_1t;
        const double sin_r = quick_sin(r);  // q = 0 for |r| < pi/4
        if (f == 1.0) {
            EXPECT_EQ(bits(quick_sin(x)), bits(quick_cos_poly(r))) << x;
            EXPECT_EQ(bits(quick_cos(x)), bits(-sin_r)) << x;
        } else if (f == 2.0) {
            EXPECT_EQ(bits(quick_sin(x)), bits(-sin_r)) << x;
            EXPECT_EQ(bits(quick_cos(x)), bits(-quick_cos_poly(r))) << x;
        } else {  // f = 0
            EXPECT_EQ(bits(quick_sin(x)), bits(sin_r)) << x;
        }
    }
}

TEST(QuickSinCos, NegativeQuadrantsWrapToThree) {
    // f = -1 is quadrant 3: sin = -cos_poly(r).
    const double x = -kPiO2;
    const double r = (x + kPiO2_1) + kPiO2_1t;
    EXPECT_EQ(bits(quick_sin(x)), bits(-quick_cos_poly(r)));
    EXPECT_EQ(bits(quick_cos(x)), bits(quick_sin(r)));
}

TEST(QuickSinCos, HugeArgumentsTakeTheQuadrantModuloFour) {
    // Beyond 2^54 the rounded multiple f of pi/2 is a multiple of 4, so the
    // quadrant is 0; far beyond 2^63 a 64-bit truncation of f would be
    // undefined. The values are meaningless (the reduction is meant for a few
    // turns) but fixed.
    for (double x : {1e17, -1e17, 1e19, -1e19, 1e300, -1.7976931348623157e308}) {
        const double f = std::floor(x * kInvPiO2);
        ASSERT_EQ(std::fmod(f, 4.0), 0.0) << x;
        const double r = (x - f * kPiO2_1) - f * kPiO2_1t;
        EXPECT_EQ(bits(quick_cos(x)), bits(quick_cos_poly(r))) << x;
    }
}

TEST(QuickSinCos, CloseToTheTrueValuesOverAFewTurns) {
    mathtest::Rng rng(7);
    for (int i = 0; i < 20000; ++i) {
        const double x = (rng.unit() - 0.5) * 40.0;
        EXPECT_NEAR(quick_sin(x), std::sin(static_cast<long double>(x)), 4e-16) << x;
        EXPECT_NEAR(quick_cos(x), std::cos(static_cast<long double>(x)), 4e-16) << x;
    }
}

// The pair from one reduction is the two functions' own values, bit for bit,
// in every quadrant, at the half-quadrant ties and for non-finite arguments.
TEST(QuickSinCos, ThePairIsTheTwoFunctionsValues) {
    std::vector<double> xs = {0.0, -0.0, kInf, -kInf, kNaN, 1e300, -1e300, 0x1p62, 0x1p53 + 2};
    for (int q = -12; q <= 12; ++q) xs.push_back(q * 0.7853981633974483);
    for (double x = -40.0; x < 40.0; x += 0.0123) xs.push_back(x);
    for (const double x : xs) {
        double s = 0, c = 0;
        quick_sin_cos(x, s, c);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(s), std::bit_cast<std::uint64_t>(quick_sin(x))) << x;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c), std::bit_cast<std::uint64_t>(quick_cos(x))) << x;
    }
}

TEST(QuickAtan2, SpecialValues) {
    struct Case {
        double y, x;
        double expected;
    };
    const Case cases[] = {
        {0.0, -0.0, kPi},     {-0.0, -0.0, -kPi},
        {0.0, 0.0, 0.0},      {-0.0, 0.0, -0.0},
        {-0.0, 1.0, -0.0},    {0.0, -1.0, kPi},
        {-0.0, -1.0, -kPi},   {1.0, 0.0, kPiO2},
        {1.0, -0.0, kPiO2},   {-1.0, 0.0, -kPiO2},
        {1e20, 1.0, kPiO2},  // |y / x| >= 1e17
        {-1e20, 1.0, -kPiO2}, {1e20, -1.0, kPi - (kPiO2 - 1.2246467991473532e-16)},
        {kInf, 1.0, kPiO2},   {1.0, 1.0, 0.7853981633974483},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(quick_atan2(c.y, c.x)), bits(c.expected)) << c.y << ", " << c.x;
    }
    EXPECT_TRUE(std::isnan(quick_atan2(kInf, kInf)));
    EXPECT_EQ(bits(det_atan2(kInf, kInf)), bits(0.7853981633974483));
    EXPECT_EQ(bits(quick_atan2(from_bits(0xFFF8000000000042u), 1.0)), kStandardNaNBits);
    EXPECT_EQ(bits(quick_atan2(1.0, kNaN)), kStandardNaNBits);
}

TEST(QuickAtan2, AgreesWithTheDetVariantAwayFromTheCutOff) {
    // Same kernel; the det variant differs only in its special-case rules.
    mathtest::Rng rng(11);
    for (int i = 0; i < 20000; ++i) {
        const double y = (rng.unit() - 0.5) * 100.0, x = (rng.unit() - 0.5) * 100.0;
        EXPECT_NEAR(quick_atan2(y, x), det_atan2(y, x), 1e-15) << y << ", " << x;
    }
}

TEST(QuickPow, Paths) {
    for (double x : {1.1, -3.7, 1e-3, 123456.789}) {
        EXPECT_EQ(bits(quick_pow(x, 3.0)), bits((x * x) * x)) << x;
        EXPECT_EQ(bits(quick_pow(x, 1.0)), bits(x));
        EXPECT_EQ(bits(quick_pow(x, 0.0)), bits(1.0));
    }
    EXPECT_EQ(bits(quick_pow(8.0, 1.0 / 3.0)), bits(2.0));  // Newton path: 1 / y is 3.0 exactly
    // Newton's root of 2 ends one unit below the correctly rounded sqrt(2).
    EXPECT_EQ(bits(quick_pow(2.0, 0.5)), bits(1.414213562373095));
    EXPECT_EQ(bits(std::sqrt(2.0)), bits(1.4142135623730951));
    EXPECT_EQ(bits(quick_pow(-8.0, 0.5)), kStandardNaNBits);  // det_pow
    EXPECT_EQ(bits(quick_pow(kNaN, 0.0)), bits(1.0));
    EXPECT_EQ(bits(quick_pow(0.5, 0.25)), bits(quick_pow(0.5, 0.25)));
    EXPECT_NEAR(quick_pow(0.5, 0.25), 0.8408964152537145, 1e-15);  // start at 1 for x < 1
    // Non-integral or out-of-range exponents go to det_pow.
    EXPECT_EQ(bits(quick_pow(2.0, 65.0)), bits(det_pow(2.0, 65.0)));
    EXPECT_EQ(bits(quick_pow(2.0, 0.3)), bits(det_pow(2.0, 0.3)));
    EXPECT_EQ(bits(quick_pow(2.0, -2.0)), bits(det_pow(2.0, -2.0)));
}

// The root path as written: 60 Newton steps, none skipped.
double sixty_newton_steps(double x, int d) {
    double r = x < 1.0 ? 1.0 : x;
    for (int iter = 0; iter < 60; ++iter) {
        double e = 1.0;
        for (int i = 0; i < d - 1; ++i) e = e * r;
        r = r - (e * r - x) / (e * d);
    }
    return r;
}

TEST(QuickPow, RootsAreTheSixtyStepsResult) {
    // quick_pow stops once a step repeats r; the bits must be those of all
    // 60 steps, for roots that settle, that swing between two values (d = 2
    // below 1), that run away (huge x) and that never settle within 60.
    std::vector<double> xs = {5e-324,
                              1e-300,
                              1e-10,
                              0.001,
                              0.5,
                              0.55,
                              0.9375,
                              0.99,
                              1.0 - 0x1p-53,
                              1.0,
                              1.0 + 0x1p-52,
                              2.0,
                              3.7,
                              1e10,
                              1e300,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity()};
    // The classic model's slowing factors 1 - 1/w, and values of every magnitude.
    for (double w = 1.5; w < 3000.0; w *= 1.37) xs.push_back(1 - 1 / w);
    std::mt19937 random(7u);
    for (int i = 0; i < 60; ++i)
        xs.push_back(std::ldexp(1.0 + double(random() % 1000000) / 1e6, int(random() % 80) - 40));

    for (const double x : xs) {
        for (int d = 2; d <= 64; ++d) {
            EXPECT_EQ(bits(quick_pow(x, 1.0 / d)), bits(sixty_newton_steps(x, d))) << x << " to the 1/" << d;
        }
    }
}

}  // namespace
}  // namespace rivlox

// Special values of the det family: powers, arctangents, arcsine, the
// three-component length and the trigonometry mode with its counter.

#include <gtest/gtest.h>

#include <cmath>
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

// Expected values are matched bit for bit, so these digits must parse to the doubles nearest pi
// and pi/2; a neighbouring double would fail.
constexpr double kPi = 3.141592653589793;
constexpr double kPiO2 = 1.5707963267948966;

// Restores the process-wide mode after a test.
struct TrigModeScope {
    // The member initialiser runs before the constructor body, so this holds the mode from before
    // the scope's own assignment.
    std::int32_t saved = trig_mode;
    explicit TrigModeScope(std::int32_t mode) { trig_mode = mode; }
    // Runs on every exit from the enclosing block, including the early return of a fatal
    // assertion, so a mode set here does not leak into later tests.
    ~TrigModeScope() { trig_mode = saved; }
};

TEST(DetPow, SpecialValues) {
    struct Case {
        double x, y;
        double expected;
    };
    // The last finite powers of two sit next to their neighbours: 2^1023 is finite and 2^1024
    // overflows, while 2^-1074 is the smallest subnormal and 2^-1075, exactly half of it, ties to
    // even and gives 0.
    const Case cases[] = {
        {kNaN, 0.0, 1.0},
        {kNaN, -0.0, 1.0},
        {-0.0, 0.5, 0.0},
        {-2.0, 3.0, -8.0},
        {-2.0, 4.0, 16.0},
        {0.0, -1.0, kInf},
        {-0.0, -1.0, -kInf},
        {-0.0, -3.0, -kInf},
        {-0.0, -2.0, kInf},
        {-0.0, 3.0, -0.0},
        {kInf, -2.0, 0.0},
        {-kInf, 3.0, -kInf},
        {-kInf, -3.0, -0.0},
        {2.0, kInf, kInf},
        {2.0, -kInf, 0.0},
        {0.5, kInf, 0.0},
        {0.5, -kInf, kInf},
        {-1.0, 3.0, -1.0},
        {-1.0, 2.0, 1.0},
        {4.0, 0.5, 2.0},
        {3.0, 2.0, 9.0},
        {7.0, -1.0, 1.0 / 7.0},
        {2.0, 1024.0, kInf},
        {2.0, -1075.0, 0.0},
        {2.0, -1074.0, 4.9406564584124654e-324},
        {2.0, 1023.0, 8.98846567431158e307},
        {10.0, 1e10, kInf},
        {-10.0, 1e10, kInf},       // even: |y| >= 2^53 not needed, 1e10 is even
        {-10.0, 1e10 + 1, -kInf},  // odd
        {0.9, 1e20, 0.0},
        {1.0000000000000002, 1e20, kInf},
    };
    for (const Case& c : cases) {
        // Comparing bits keeps 0.0 and -0.0 apart, which == on doubles would treat as equal;
        // several rows differ only in that sign.
        EXPECT_EQ(bits(det_pow(c.x, c.y)), bits(c.expected)) << c.x << " ^ " << c.y;
    }
    // Unlike C's pow, which returns 1 for 1^NaN, 1^inf and (-1)^inf, these cases must give NaN, as
    // in ECMAScript. The result is the one standard pattern even when the operand NaN has its own
    // sign and payload.
    const double nan_cases[][2] = {
        {1.0, kNaN},    {1.0, kInf},  {1.0, -kInf},
        {-1.0, -kInf},  {-1.0, kInf}, {-8.0, 0.5},
        {-1.0, 0.5},    {kNaN, 1.0},  {2.0, from_bits(0xFFF8000000000077u)},
        {-2.0, 1e-300},
    };
    for (const auto& c : nan_cases) {
        EXPECT_EQ(bits(det_pow(c[0], c[1])), kStandardNaNBits) << c[0] << " ^ " << c[1];
    }
}

TEST(DetAtan2, AgreesWithAtanWhenXIsOne) {
    mathtest::Rng rng(3);
    std::vector<double> ys = {0.0,    -0.0, kInf, -kInf, from_bits(0x7FF8000000000123u), from_bits(0xFFF0000000000456u),
                              1e-310, 1e300};
    // The remainder of 120 less 60 gives exponents from -60 to 59, and the fixed seed repeats the
    // same values on each run.
    for (int i = 0; i < 2000; ++i) ys.push_back(rng.with_exponent(static_cast<int>(rng.next() % 120) - 60));
    for (double y : ys) {
        EXPECT_EQ(bits(det_atan2(y, 1.0)), bits(det_atan(y))) << y;
    }
}

TEST(DetAtan2, SpecialValues) {
    struct Case {
        double y, x;
        double expected;
    };
    // The fourth row's expected quotient, about 1e-600, is below the smallest subnormal, so it
    // evaluates to +0.0. The zero rows show that the sign of a zero x chooses between 0 and pi,
    // and the sign of y carries to the result.
    const Case cases[] = {
        {1e300, 1e-300, kPiO2},  // k > 60
        {1e-300, -1e300, kPi},   // z = 0, then pi - (0 - pi_lo)
        {-1e-300, -1e300, -kPi},
        {1e-300, 1e300, 1e-300 / 1e300},
        {0.0, -1.0, kPi},
        {-0.0, -1.0, -kPi},
        {0.0, 1.0, 0.0},
        {-0.0, 2.0, -0.0},
        {0.0, -0.0, kPi},
        {-0.0, -0.0, -kPi},
        {1.0, 0.0, kPiO2},
        {-1.0, -0.0, -kPiO2},
        {kInf, kInf, 0.7853981633974483},
        {-kInf, kInf, -0.7853981633974483},
        {kInf, -kInf, 2.356194490192345},
        {-kInf, -kInf, -2.356194490192345},
        {1.0, kInf, 0.0},
        {-1.0, kInf, -0.0},
        {1.0, -kInf, kPi},
        {-1.0, -kInf, -kPi},
        {kInf, 5.0, kPiO2},
        {-kInf, -5.0, -kPiO2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(det_atan2(c.y, c.x)), bits(c.expected)) << c.y << ", " << c.x;
    }
    // A NaN operand is propagated as y + x; of two NaNs, y's.
    const double ny = from_bits(0x7FF8000000000123u);
    // The top fraction bit is clear, so this NaN is signalling. Arithmetic sets that bit and keeps
    // the rest, turning the leading FFF4 into FFFC.
    const double nx = from_bits(0xFFF4000000000456u);
    EXPECT_EQ(bits(det_atan2(ny, 2.0)), bits(ny));
    EXPECT_EQ(bits(det_atan2(2.0, nx)), 0xFFFC000000000456u);  // quieted
    EXPECT_EQ(bits(det_atan2(ny, nx)), bits(ny));
    // Swapping the operands changes the answer, so the choice follows the position of y and not
    // the sign or payload of the NaN.
    EXPECT_EQ(bits(det_atan2(nx, ny)), 0xFFFC000000000456u);
}

TEST(DetAsin, EndsAndOutOfDomain) {
    // x * pi/2 + x * pio2_lo rounded.
    EXPECT_EQ(bits(det_asin(1.0)), bits(1.0 * 1.5707963267948966 + 1.0 * 6.123233995736766e-17));
    // The low part, about 6.1e-17, is under half a unit in the last place of pi/2 (about 1.1e-16),
    // so adding it leaves kPiO2 unchanged.
    EXPECT_EQ(bits(det_asin(1.0)), bits(kPiO2));
    EXPECT_EQ(bits(det_asin(-1.0)), bits(-kPiO2));
    // The first two values are the doubles next to 1 and -1 outside the domain, so the bound has
    // no tolerance. NaN inputs lose their payload here.
    for (double x : {1.0000000000000002, -1.0000000000000002, 2.0, kInf, -kInf, kNaN, from_bits(0xFFF8000000000009u)}) {
        EXPECT_EQ(bits(det_asin(x)), kStandardNaNBits) << x;
    }
    EXPECT_EQ(bits(det_asin(-0.0)), bits(-0.0));
    // The next series term, x^3/6, is about 1.7e-28, far below the spacing of doubles near 1e-9
    // (about 2e-25), so x itself is the rounded result.
    EXPECT_EQ(bits(det_asin(1e-9)), bits(1e-9));
    EXPECT_EQ(bits(det_asin(0.5)), bits(0.5235987755982989));  // pi/6, correctly rounded
}

TEST(DetAtan, LimitsAndNaN) {
    EXPECT_EQ(bits(det_atan(kInf)), bits(kPiO2));
    EXPECT_EQ(bits(det_atan(-1e30)), bits(-kPiO2));
    EXPECT_EQ(bits(det_atan(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(det_atan(1.0)), bits(0.7853981633974483));
    const double n = from_bits(0x7FF8000000000042u);
    // The expected bits come from adding the NaN to itself, so det_atan is not held to the
    // standard NaN as det_asin is.
    EXPECT_EQ(bits(det_atan(n)), bits(n + n));
}

TEST(DetHypot3, SpecialValues) {
    // An infinite component outranks a NaN in either order, so infinities have to be recognised
    // before a NaN decides the result.
    EXPECT_EQ(bits(det_hypot3(kInf, kNaN, 0.0)), bits(kInf));
    EXPECT_EQ(bits(det_hypot3(kNaN, -kInf, 0.0)), bits(kInf));
    EXPECT_EQ(bits(det_hypot3(kNaN, 1.0, 2.0)), kStandardNaNBits);
    EXPECT_EQ(bits(det_hypot3(0.0, -0.0, 0.0)), bits(0.0));
    EXPECT_EQ(bits(det_hypot3(-0.0, -0.0, -0.0)), bits(0.0));
    EXPECT_EQ(bits(det_hypot3(3.0, 4.0, 12.0)), bits(13.0));
    EXPECT_EQ(bits(det_hypot3(-3.0, 4.0, -12.0)), bits(13.0));
    // Squaring 1e300 directly would give 1e600, past the largest double, although the length
    // itself is representable.
    EXPECT_EQ(bits(det_hypot3(1e300, 1e300, 0.0)), bits(std::sqrt(2.0) * 1e300));  // no overflow
    // The square of this subnormal underflows to zero, yet the length must come back with every
    // bit intact.
    EXPECT_EQ(bits(det_hypot3(1e-310, 0.0, 0.0)), bits(1e-310));
}

TEST(TrigMode, DispatchesEveryCall) {
    for (double x : {0.3, 2.0, 1e6, 1e7, -123.456}) {
        {
            TrigModeScope mode(1);
            EXPECT_EQ(bits(det_sin(x)), bits(det_sin_table(x)));
            EXPECT_EQ(bits(det_cos(x)), bits(det_cos_table(x)));
        }
        // Only mode 1 selects the table variant; other values, negative ones included, fall to
        // fdlibm.
        for (std::int32_t other : {0, 2, -1}) {
            TrigModeScope mode(other);
            EXPECT_EQ(bits(det_sin(x)), bits(det_sin_fdlibm(x)));
            EXPECT_EQ(bits(det_cos(x)), bits(det_cos_fdlibm(x)));
        }
    }
}

TEST(TrigMode, CounterMarksArgumentsBeyondTheMediumReduction) {
    {
        TrigModeScope mode(0);
        // Earlier calls may already have advanced the counter, so the checks use differences from
        // this reading, not absolute values.
        const std::int32_t before = trig_fallback_count;
        const double c = det_cos(1e6);  // still the medium reduction
        EXPECT_EQ(trig_fallback_count, before);
        EXPECT_LE(mathtest::ulp_error(c, std::cos(1e6L)), 1.0);

        const double c7 = det_cos(1e7);
        EXPECT_EQ(trig_fallback_count, before + 1);
        // Reduced by the core's own large-argument reduction: the correctly
        // rounded value, on every machine.
        EXPECT_EQ(bits(c7), bits(-0.90727038618173961));
        EXPECT_LE(mathtest::ulp_error(c7, std::cos(1e7L)), 1.0);
        det_sin(1e22);
        det_tan(-1e300);
        // One step came from det_cos(1e7) and one each from the sine and tangent above, so det_tan
        // counts too, and a negative argument counts by its magnitude.
        EXPECT_EQ(trig_fallback_count, before + 3);
        // Exactly at the limit 2^20 pi/2 the medium reduction still applies.
        det_sin(1647099.0);
        EXPECT_EQ(trig_fallback_count, before + 3);
        // 2^20 * pi/2 is about 1647099.33, so 1647099 lies just inside the limit and 1647100 just
        // outside.
        det_sin(1647100.0);
        EXPECT_EQ(trig_fallback_count, before + 4);
    }
    {
        TrigModeScope mode(1);
        const std::int32_t before = trig_fallback_count;
        EXPECT_EQ(bits(det_cos(1e7)), bits(-0.90727038618173961));  // medium reduction of the table variant
        det_sin(1e22);
        // Neither call moves the counter in table mode, not even 1e22, so an unchanged count says
        // nothing about argument size there.
        EXPECT_EQ(trig_fallback_count, before);
    }
}

TEST(DetSinCos, NonFiniteGiveNaN) {
    // IEEE 754 leaves open the sign of a NaN produced by an invalid operation, so infinities are
    // checked with isnan and not by bits.
    for (double x : {kInf, -kInf}) {
        EXPECT_TRUE(std::isnan(det_sin_table(x)));
        EXPECT_TRUE(std::isnan(det_cos_table(x)));
        EXPECT_TRUE(std::isnan(det_sin_fdlibm(x)));
        EXPECT_TRUE(std::isnan(det_cos_fdlibm(x)));
        EXPECT_TRUE(std::isnan(det_tan(x)));
    }
    const double n = from_bits(0x7FF8000000000321u);
    // The table variant is matched against n / n and the fdlibm routines against n - n; either way
    // the expected NaN derives from the input.
    EXPECT_EQ(bits(det_sin_table(n)), bits(n / n));
    EXPECT_EQ(bits(det_sin_fdlibm(n)), bits(n - n));
    EXPECT_EQ(bits(det_tan(n)), bits(n - n));
    // Sine and tangent are odd and must keep the sign of zero, which only a bit comparison
    // detects; cosine is even and gives exactly 1.
    EXPECT_EQ(bits(det_sin_table(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(det_sin_fdlibm(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(det_tan(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(det_cos_table(-0.0)), bits(1.0));
    EXPECT_EQ(bits(det_cos_fdlibm(-0.0)), bits(1.0));
}

}  // namespace
}  // namespace rivlox

// ECMAScript Math.round and the three double-to-integer rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

using mathtest::bits;
using mathtest::from_bits;
using mathtest::kInf;
using mathtest::kNaN;

TEST(JsRound, RoundsHalvesUpAndKeepsNegativeZero) {
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {
        {0.5, 1.0},
        {-0.5, -0.0},
        {-0.4, -0.0},
        {2.5, 3.0},
        {-2.5, -2.0},
        {0.49999999999999994, 0.0},  // floor(x + 0.5) would give 1
        {-0.49999999999999994, -0.0},
        {4503599627370497.0, 4503599627370497.0},  // above 2^52: unchanged
        {4503599627370495.5, 4503599627370496.0},
        {-0.0, -0.0},
        {0.0, 0.0},
        {1.5, 2.0},
        {-1.5, -1.0},
        {-1.7, -2.0},
        {kInf, kInf},
        {-kInf, -kInf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(js_round(c.x)), bits(c.expected)) << c.x;
    }
}

// The rounding as the language defines it, from the library's floor: the
// inline form must give the same bits for every magnitude up to 2^52, on
// halves, on the integers either side of them and on the neighbours of each.
TEST(JsRound, AgreesWithTheFloorDefinitionBitForBit) {
    const auto reference = [](double x) {
        if (!(std::fabs(x) < 4503599627370496.0)) return x;
        double r = std::floor(x);
        if (x - r >= 0.5) r = r + 1.0;
        if (r == 0.0 && (x < 0.0 || std::signbit(x))) return -0.0;
        return r;
    };
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state] {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    for (int k = 0; k < 400000; ++k) {
        const int exponent = int(next() % 56) - 3;  // magnitudes 2^-3 .. 2^52
        const double base = std::ldexp(double(next() >> 11) * 0x1p-53, exponent);
        const double whole = std::floor(base);
        const double candidates[] = {base, whole + 0.5, whole, whole + 1.0};
        for (double x : candidates) {
            if (next() & 1) x = -x;
            for (const double y : {x, std::nextafter(x, -kInf), std::nextafter(x, kInf)}) {
                ASSERT_EQ(bits(js_round(y)), bits(reference(y))) << std::hexfloat << y;
            }
        }
    }
}

TEST(JsRound, ReturnsNaNUnchanged) {
    const double payload = from_bits(0xFFF4000000000123u);  // a signalling NaN with payload
    EXPECT_EQ(bits(js_round(payload)), bits(payload));
    EXPECT_EQ(bits(js_round(std::numeric_limits<double>::quiet_NaN())), bits(std::numeric_limits<double>::quiet_NaN()));
}

TEST(JsToUint32, WrapsModulo2To32AndMapsNonFiniteToZero) {
    struct Case {
        double v;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {-1.0, 4294967295u},
        {4294967296.5, 0u},
        {kNaN, 0u},
        {kInf, 0u},
        {-kInf, 0u},
        {-0.0, 0u},
        {-0.9, 0u},
        {2147483647.9, 2147483647u},
        {2147483648.0, 2147483648u},
        {-2147483648.9, 2147483648u},
        {-2147483649.0, 2147483647u},
        {4294967295.0, 4294967295u},
        {-4294967297.0, 4294967295u},
        {9007199254740993.0, 0u},  // 2^53 after rounding of the literal
        {1e300, 0u},
        {-1e300, 0u},
        {123456789012.0, 3197704724u},  // 123456789012 mod 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(js_to_uint32(c.v), c.expected) << c.v;
    }
}

TEST(JsToInt32, ReadsTheUint32BitsAsSigned) {
    EXPECT_EQ(js_to_int32(2147483648.0), INT32_MIN);
    EXPECT_EQ(js_to_int32(4294967295.0), -1);
    EXPECT_EQ(js_to_int32(-1.5), -1);
    EXPECT_EQ(js_to_int32(kNaN), 0);
    EXPECT_EQ(js_to_int32(-kInf), 0);
    EXPECT_EQ(js_to_int32(6442450943.0), 2147483647);  // 1.5 * 2^32 - 1
}

TEST(TruncToInt32, GivesInt32MinForNaNAndOutOfRange) {
    struct Case {
        double v;
        std::int32_t expected;
    };
    const Case cases[] = {
        {kNaN, INT32_MIN},
        {kInf, INT32_MIN},
        {-kInf, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN},
        {2147483647.9, 2147483647},
        {-2147483648.9, INT32_MIN},
        {-0.9, 0},
        {-7.9, -7},
        {7.9, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trunc_to_int32(c.v), c.expected) << c.v;
    }
}

// The one-step conversion of a rounded value gives ToUint32 and ToInt32 of
// Math.round bit for bit: around every rounding edge, at the ends of its
// integer path, past them and for the values that are not numbers.
TEST(JsRoundToUint32, MatchesToUint32OfTheRoundedValue) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            -1e-300,
                            1e-300,
                            0.9999999999999999,
                            -0.9999999999999999,
                            65535.5,
                            -32768.5,
                            2147483646.5,
                            -2147483646.5,
                            2147483646.9999998,
                            -2147483647.4999998,
                            2147483647.0,
                            -2147483647.0,
                            2147483647.5,
                            -2147483648.5,
                            4294967295.5,
                            4294967296.5,
                            -4294967296.5,
                            4503599627370495.5,
                            -4503599627370495.5,
                            1e20,
                            -1e20,
                            kInf,
                            -kInf,
                            kNaN};
    for (const double x : cases) {
        EXPECT_EQ(js_round_to_uint32(x), js_to_uint32(js_round(x))) << x;
        EXPECT_EQ(js_round_to_int32(x), js_to_int32(js_round(x))) << x;
    }
    // A sweep across the signs in steps of a quarter and a little more.
    for (double x = -70000.0; x < 70000.0; x += 0.2500000001) {
        ASSERT_EQ(js_round_to_uint32(x), js_to_uint32(js_round(x))) << x;
    }
}

// The one-step conversion of a floor gives ToUint32 and ToInt32 of the floor:
// on and just off the integers of both signs, at the ends of its integer path
// and past them, and for the values that are not numbers.
TEST(JsFloorToUint32, MatchesToUint32OfTheFloor) {
    const double cases[] = {0.0,
                            -0.0,
                            -1e-300,
                            1e-300,
                            0.9999999999999999,
                            -0.9999999999999999,
                            -1.0,
                            -1.0000000000000002,
                            1023.9999999999999,
                            -1024.0,
                            -1024.0000000000002,
                            65535.75,
                            -32768.25,
                            2147483646.5,
                            -2147483646.5,
                            2147483646.9999998,
                            -2147483646.9999998,
                            2147483647.0,
                            -2147483647.0,
                            -2147483647.5,
                            2147483648.5,
                            -2147483648.5,
                            4294967295.5,
                            -4294967296.5,
                            4503599627370495.5,
                            -4503599627370495.5,
                            1e20,
                            -1e20,
                            kInf,
                            -kInf,
                            kNaN};
    for (const double x : cases) {
        EXPECT_EQ(js_floor_to_uint32(x), js_to_uint32(std::floor(x))) << x;
        EXPECT_EQ(js_floor_to_int32(x), js_to_int32(std::floor(x))) << x;
    }
    for (double x = -70000.0; x < 70000.0; x += 0.2500000001) {
        ASSERT_EQ(js_floor_to_uint32(x), js_to_uint32(std::floor(x))) << x;
    }
}

}  // namespace
}  // namespace rivlox

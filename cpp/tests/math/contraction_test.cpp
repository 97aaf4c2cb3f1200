// The core's arithmetic must not be contracted into fused multiply-adds: a
// build that turns a * b + c into one rounding changes replay hashes.

#include <gtest/gtest.h>

#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

TEST(FloatingPointBuild, MultiplyAddIsNotFused) {
    // a * b = 1 - 2^-60 rounds to 1, so the separate operations give 0 and a
    // fused one gives -2^-60.
    volatile double a = 1.0 + 0x1p-30;
    volatile double b = 1.0 - 0x1p-30;
    volatile double c = -1.0;
    const double r = a * b + c;
    EXPECT_EQ(mathtest::bits(r), mathtest::bits(0.0)) << "the build contracts a * b + c (fp-contract)";
}

TEST(FloatingPointBuild, CoreResultsAreTheUnfusedOnes) {
    // Values of core routines that differ when their polynomials are fused
    // (found by comparing against an FMA build of the same source).
    volatile double x = -0x1.b28a285a9287ap-3;
    EXPECT_EQ(mathtest::bits(det_sin_table(x)), mathtest::bits(-0x1.af495c27c3c86p-3));
}

}  // namespace
}  // namespace rivlox

// The opponent's per-sub-step shares and its fixed-point rotation of vectors.
#include <array>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "opponent/opponent_driver.hpp"

namespace rivlox {
namespace {

std::vector<int> shares(int amount, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(substep_share(amount, i, n));
    return out;
}

TEST(SubstepShare, SplitsAFrameAmountOverTheSubSteps) {
    struct Case {
        int amount, n;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // The steering rate at 20 frames per second over 10 opponent sub-steps.
        {8, 10, {1, 1, 0, 1, 1, 1, 1, 0, 1, 1}},
        {16, 10, {2, 1, 2, 1, 2, 2, 1, 2, 1, 2}},
        {16, 3, {5, 6, 5}},
        // Ties round up: 0.5 becomes 1.
        {1, 2, {1, 0}},
        {8, 1, {8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shares(c.amount, c.n), c.expected) << c.amount << " over " << c.n;
        const std::vector<int> s = shares(c.amount, c.n);
        EXPECT_EQ(std::accumulate(s.begin(), s.end(), 0), c.amount);
    }
}

TEST(SubstepShare, TheSpinBrakeAddsUpToTheFrameAmount) {
    for (int amount : {512, 1024})
        for (int n = 2; n <= 10; ++n) {
            const std::vector<int> s = shares(amount, n);
            EXPECT_EQ(std::accumulate(s.begin(), s.end(), 0), amount) << n;
        }
}

TEST(SubstepShare, WithoutSubSteppingTheWholeAmount) {
    EXPECT_EQ(substep_share(8, 0, 0), 8);
    EXPECT_EQ(substep_share(1024, 0, 0), 1024);
}

FixedMatrix matrix(std::array<std::int32_t, 9> m) { return FixedMatrix{m}; }

TEST(FixedRotation, TheIdentityKeepsTheVector) {
    const FixedMatrix identity = matrix({16384, 0, 0, 0, 16384, 0, 0, 0, 16384});
    EXPECT_EQ(FixedRotation::apply({100, -200, 32767}, identity), (Fixed3{100, -200, 32767}));
}

TEST(FixedRotation, OutputJSumsInputITimesRowIColumnJ) {
    // M[0][1] = 1: the first input lands in the second output.
    const FixedMatrix m = matrix({0, 16384, 0, 0, 0, 16384, 16384, 0, 0});
    EXPECT_EQ(FixedRotation::apply({1, 2, 3}, m), (Fixed3{3, 1, 2}));
}

TEST(FixedRotation, EachProductIsFlooredOnItsOwn) {
    // Halves: -3 * 0.5 floors to -2 and 3 * 0.5 to 1, so the two do not cancel.
    const FixedMatrix half = matrix({8192, 0, 0, 8192, 0, 0, 0, 0, 0});
    EXPECT_EQ(FixedRotation::apply({-3, 3, 0}, half)[0], -1);
    EXPECT_EQ(FixedRotation::apply({-3, 0, 0}, half)[0], -2);
}

TEST(FixedRotation, InputsAndTheSumWrapAt16Bits) {
    const FixedMatrix m = matrix({16384, 0, 0, 16384, 0, 0, 0, 0, 16384});
    EXPECT_EQ(FixedRotation::apply({32767, 32767, 0}, m)[0], -2);
    // 65535 is read as the 16-bit value -1.
    EXPECT_EQ(FixedRotation::apply({0, 0, 65535}, m)[2], -1);
}

}  // namespace
}  // namespace rivlox

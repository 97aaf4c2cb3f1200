#include "classic/classic_trig.hpp"

#include <gtest/gtest.h>

#include "classic_fixture.hpp"

namespace rivlox {
namespace {

TEST(ClassicTrig, SineFollowsTheFourQuadrantsOfTheTable) {
    const Image mem = test::trig_image();
    struct Case {
        int angle;
        int expected;
    };
    const Case cases[] = {
        {0, 0},       {256, 16384},  {512, 0},      {768, -16384},  {1024, 0},           {128, 11585},
        {384, 11585}, {640, -11585}, {896, -11585}, {-256, -16384}, {1024 + 256, 16384},
    };
    for (const Case& c : cases) EXPECT_EQ(classic_sin(mem, c.angle), c.expected) << c.angle;
}

TEST(ClassicTrig, ArcTangentOctantsAndTheZeroVector) {
    const Image mem = test::trig_image();
    EXPECT_EQ(classic_atan2(mem, 0, 0), 0);
    EXPECT_EQ(classic_atan2(mem, 5, 5), 128);
    EXPECT_EQ(classic_atan2(mem, -5, 5), -128);
    EXPECT_EQ(classic_atan2(mem, 5, -5), 384);
    EXPECT_EQ(classic_atan2(mem, -5, -5), -384);
    // Axes: measured from the b axis towards the a axis.
    EXPECT_EQ(classic_atan2(mem, 0, 100), 0);
    EXPECT_EQ(classic_atan2(mem, 100, 0), 256);
    EXPECT_EQ(classic_atan2(mem, -100, 0), -256);
    EXPECT_EQ(classic_atan2(mem, 0, -100), 512);
    // Inputs are 16-bit: 65536 + 5 is 5.
    EXPECT_EQ(classic_atan2(mem, 65541, 5), 128);
}

TEST(ClassicTrig, DistanceOfTheClassicRule) {
    const Image mem = test::trig_image();
    EXPECT_EQ(classic_distance(mem, 0, 0), 0);
    EXPECT_EQ(classic_distance(mem, 0, 1000), 1000);
    EXPECT_EQ(classic_distance(mem, -1000, 0), 1000);
    const int d = classic_distance(mem, 300, 400);
    EXPECT_NEAR(d, 500, 2);
    // A zero table (no sine data) gives 0 instead of a division by zero.
    const Image empty(kMinImageSize, 0);
    EXPECT_EQ(classic_distance(empty, 10, 20), 0);
}

TEST(ClassicTrig, FixedPointProductRoundsByBitThirteen) {
    static_assert(fx_mul(16384, 100) == 100);
    static_assert(fx_mul(1, 8192) == 1);  // exactly one half rounds up
    static_assert(fx_mul(1, 8191) == 0);
    static_assert(fx_mul(-1, 8192) == 0);  // -0.5: floor -1, plus the rounding bit
    static_assert(fx_mul(-16384, 3) == -3);
    static_assert(fx_mul(65536 + 2, 16384) == 2);  // operands taken as 16-bit
    static_assert(wrap16(32768) == -32768);
    static_assert(wrap16(-32769) == 32767);
    SUCCEED();
}

}  // namespace
}  // namespace rivlox

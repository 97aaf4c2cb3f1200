#include "classic/classic_geometry.hpp"

#include <gtest/gtest.h>

#include "classic_fixture.hpp"

namespace rivlox {
namespace {

using test::put_word;

constexpr FixedMatrix kIdentity{{16384, 0, 0, 0, 16384, 0, 0, 0, 16384}};

TEST(ClassicGeometry, MatrixProductTermsRoundTowardsMinusInfinity) {
    EXPECT_EQ(classic_matrix_multiply(kIdentity, kIdentity), kIdentity);
    static_assert(fixed_term(-1, 1) == -1);
    static_assert(fixed_term(1, 1) == 0);
    static_assert(fixed_term(16384, -3) == -3);
    // Each entry is a 16-bit sum: 3 x 16384 wraps to -16384.
    const FixedMatrix ones{{16384, 16384, 16384, 0, 0, 0, 0, 0, 0}};
    const FixedMatrix column{{16384, 0, 0, 16384, 0, 0, 16384, 0, 0}};
    EXPECT_EQ(classic_matrix_multiply(ones, column).m[0], -16384);
}

TEST(ClassicGeometry, RotationOfZeroAnglesIsTheIdentityAndTheOrderFlagMatters) {
    const Image mem = test::trig_image();
    EXPECT_EQ(classic_rotation(mem, 0, 0, 0, 0), kIdentity);
    EXPECT_EQ(classic_rotation(mem, 0, 0, 0, 1), kIdentity);
    // A heading of a quarter turn alone: Y = [[0, 0, -1], [0, 1, 0], [1, 0, 0]].
    const FixedMatrix y = classic_rotation(mem, 0, 0, 256, 0);
    EXPECT_EQ(y, (FixedMatrix{{0, 0, -16384, 0, 16384, 0, 16384, 0, 0}}));
    const FixedMatrix zx = classic_rotation(mem, 256, 256, 0, 0);
    const FixedMatrix xz = classic_rotation(mem, 256, 256, 0, 1);
    EXPECT_NE(zx, xz);
}

// A car shape at DS:0x1000: half length 100, height 50, half width 40, reach 150,
// with the corner signs (+,+), (-,+), (-,-), (+,-).
Image box_image() {
    Image mem = test::trig_image();
    put_word(mem, 0x1000, 100);
    put_word(mem, 0x1002, 50);
    put_word(mem, 0x1004, 40);
    put_word(mem, 0x1006, 150);
    const int sx[4] = {0, 1, 1, 0}, sz[4] = {0, 0, 1, 1};
    for (std::uint32_t c = 0; c < 4; ++c) {
        put_word(mem, 0x0694 + 2 * c, sx[c]);
        put_word(mem, 0x069C + 2 * c, sz[c]);
    }
    return mem;
}

TEST(ClassicGeometry, CarBoxCornersArePlacedAndRotated) {
    const Image mem = box_image();
    const auto straight = car_box_vs_point(mem, 0x1000, ClassicPlacement{1000, 7, 2000, 0, 0, 0});
    EXPECT_EQ(straight[0], (ClassicPoint{1100, 7, 2040}));
    EXPECT_EQ(straight[1], (ClassicPoint{900, 7, 2040}));
    EXPECT_EQ(straight[2], (ClassicPoint{900, 7, 1960}));
    EXPECT_EQ(straight[3], (ClassicPoint{1100, 7, 1960}));
    // Heading 256 (negated for the corners): x' = -z, z' = x.
    const auto turned = car_box_vs_point(mem, 0x1000, ClassicPlacement{0, 0, 0, 0, 0, 256});
    EXPECT_EQ(turned[0], (ClassicPoint{-40, 0, 100}));
}

TEST(ClassicGeometry, BoxOverlapIncludesTheBounds) {
    const Image mem = box_image();
    const ClassicPlacement box{0, 0, 0, 0, 0, 0};
    auto points = [](ClassicPoint p) { return std::array<ClassicPoint, 4>{p, p, p, p}; };
    // The local point is box - point, so the box spans -100 .. 100, -40 .. 40 and y -50 .. 0.
    EXPECT_TRUE(car_box_overlap(mem, points({100, 0, 40}), 0x1000, box));
    EXPECT_TRUE(car_box_overlap(mem, points({-100, -50, -40}), 0x1000, box));
    EXPECT_FALSE(car_box_overlap(mem, points({101, 0, 0}), 0x1000, box));
    EXPECT_FALSE(car_box_overlap(mem, points({0, -51, 0}), 0x1000, box));
    EXPECT_FALSE(car_box_overlap(mem, points({0, 1, 0}), 0x1000, box));
}

TEST(ClassicGeometry, HeightInterpolations) {
    Image mem(kMinImageSize, 0);
    // lerp_table_heights with equal heights returns them without dividing (t_{k+1} - t_k = 0).
    put_word(mem, 0x2EB4, 77);
    put_word(mem, 0x2EB6, 77);
    EXPECT_EQ(lerp_table_heights(mem, 0, 500, 0x2EB4, 0x2EB6), 77);
    // Differences wrap to 16 bits before the product: 30000 - (-30000) is -5536.
    put_word(mem, 0x3000, -30000);
    put_word(mem, 0x3010, 30000);
    EXPECT_EQ(lerp_corner_heights(mem, 0, 1, 0, 1, 0x3000, 0x3010), wrap16(-30000 - 5536));
    EXPECT_EQ(lerp_corner_heights(mem, 0, 1, 0, 2, 0x3000, 0x3010), -30000 - 2768);
    // A zero span divides into infinity, which the ToUint32 rule makes 0.
    EXPECT_EQ(lerp_corner_heights(mem, 0, 1, 0, 0, 0x3000, 0x3010), -30000);
    // Table member: from 100 at t = 0 to 200 at t = 10, truncated towards zero.
    put_word(mem, 0x2EA6, 0);
    put_word(mem, 0x2EA8, 10);
    put_word(mem, 0x2EC2, 100);
    put_word(mem, 0x2EC4, 200);
    EXPECT_EQ(lerp_table_heights(mem, 0, 5, 0x2EC2, 0x2EC4), 150);
    EXPECT_EQ(lerp_table_heights(mem, 0, 3, 0x2EC2, 0x2EC4), 130);
    EXPECT_EQ(lerp_table_heights(mem, 0, -3, 0x2EC2, 0x2EC4), 70);
    // Slope member: h0 + trunc((h0 - h1) * (s - c) / (e - s)).
    put_word(mem, 0x2E1A + 2, 100);  // s of band 1
    put_word(mem, 0x2E1C + 2, 200);  // e of band 1
    put_word(mem, 0x2E28 + 2, 50);   // h0
    put_word(mem, 0x2E2A + 2, 10);   // h1
    EXPECT_EQ(lerp_slope_heights(mem, 150, 1), 50 + (40 * -50) / 100);
}

TEST(ClassicGeometry, RandomGeneratorSequence) {
    Image mem(kMinImageSize, 0);
    EXPECT_EQ(classic_random(mem), 0);
    EXPECT_EQ(ds_byte(mem, 0xA1DF), 1);
    EXPECT_EQ(classic_random(mem), 1);
    // The counter carries from r5 into r4 when r5 wraps.
    for (std::uint32_t k = 0; k < 6; ++k) set_ds_byte(mem, 0xA1DA + k, 0);
    set_ds_byte(mem, 0xA1DF, 0xFF);
    classic_random(mem);  // r4 = 0xFF, ..., r0 = 0xFF; then r5 wraps to 0 and r4 to 0
    EXPECT_EQ(ds_byte(mem, 0xA1DF), 0);
    EXPECT_EQ(ds_byte(mem, 0xA1DE), 0);
    EXPECT_EQ(ds_byte(mem, 0xA1DD), 0);  // 0xFF + 1 wraps too
}

TEST(ClassicGeometry, PiecePointBesideTheStartTile) {
    Image mem = test::trig_image();
    test::put_byte(mem, 0x922A, 3);
    test::put_byte(mem, 0x922B, 1);
    test::put_byte(mem, 0x922E, 4);
    put_word(mem, 0x9DA6, 0);
    put_word(mem, 0xA662 + 6, 3584);
    put_word(mem, 0x0178 + 2, 96);
    put_word(mem, 0xAA16 + 8, 4608);
    // sin(256) x 504 = 16384 x 504 = 0x7E0000: 126 exactly.
    EXPECT_EQ(piece_point_by_angle(mem, 256), (ClassicPoint{3584 + 126, 96, 4608}));
    EXPECT_EQ(piece_point_by_angle(mem, 768), (ClassicPoint{3584 - 126, 96, 4608}));
}

TEST(ClassicGeometry, FirstIndexSearchStopsOnADamagedTable) {
    Image mem(kMinImageSize, 0);
    put_word(mem, 0x2E46, 10);
    put_word(mem, 0x2E48, 20);
    put_word(mem, 0x2E4A, 32767);
    EXPECT_EQ(first_index_at_least(mem, 0x2E46, 15), 1);
    EXPECT_EQ(first_index_at_least(mem, 0x2E46, 32767), 2);
    Image low(kMinImageSize, 0x80);  // every word -32640
    EXPECT_EQ(first_index_at_least(low, 0x2E46, 0), 32768);
}

}  // namespace
}  // namespace rivlox

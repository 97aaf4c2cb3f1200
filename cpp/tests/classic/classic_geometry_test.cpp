#include "records/classic_geometry.hpp"

#include <gtest/gtest.h>

#include "classic_fixture.hpp"

namespace rivlox {
namespace {

using test::put;

constexpr DsRecord<ShapeDesc> kShape = test::kScratchShapeA;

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

// A car shape at a scratch place: half extents 100 (x) and 40 (z), height 50, reach 150,
// with the corner signs (+,+), (-,+), (-,-), (+,-).
Image box_image() {
    Image mem = test::trig_image();
    test::put_shape(mem, kShape, 100, 50, 40, 150);
    const int sx[4] = {0, 1, 1, 0}, sz[4] = {0, 0, 1, 1};
    for (std::uint32_t c = 0; c < 4; ++c) {
        put(mem, ds::kCornerSignX[c], sx[c]);
        put(mem, ds::kCornerSignZ[c], sz[c]);
    }
    return mem;
}

TEST(ClassicGeometry, CarBoxCornersArePlacedAndRotated) {
    const Image mem = box_image();
    const auto straight = car_box_vs_point(mem, kShape, ClassicPlacement{1000, 7, 2000, 0, 0, 0});
    EXPECT_EQ(straight[0], (ClassicPoint{1100, 7, 2040}));
    EXPECT_EQ(straight[1], (ClassicPoint{900, 7, 2040}));
    EXPECT_EQ(straight[2], (ClassicPoint{900, 7, 1960}));
    EXPECT_EQ(straight[3], (ClassicPoint{1100, 7, 1960}));
    // Heading 256 (negated for the corners): x' = -z, z' = x.
    const auto turned = car_box_vs_point(mem, kShape, ClassicPlacement{0, 0, 0, 0, 0, 256});
    EXPECT_EQ(turned[0], (ClassicPoint{-40, 0, 100}));
}

TEST(ClassicGeometry, BoxOverlapIncludesTheBounds) {
    const Image mem = box_image();
    const ClassicPlacement box{0, 0, 0, 0, 0, 0};
    auto points = [](ClassicPoint p) { return std::array<ClassicPoint, 4>{p, p, p, p}; };
    // The local point is box - point, so the box spans -100 .. 100, -40 .. 40 and y -50 .. 0.
    EXPECT_TRUE(car_box_overlap(mem, points({100, 0, 40}), kShape, box));
    EXPECT_TRUE(car_box_overlap(mem, points({-100, -50, -40}), kShape, box));
    EXPECT_FALSE(car_box_overlap(mem, points({101, 0, 0}), kShape, box));
    EXPECT_FALSE(car_box_overlap(mem, points({0, -51, 0}), kShape, box));
    EXPECT_FALSE(car_box_overlap(mem, points({0, 1, 0}), kShape, box));
}

TEST(ClassicGeometry, HeightInterpolations) {
    Image mem(kMinImageSize, 0);
    // lerp_table_heights with equal heights returns them without dividing (t_{k+1} - t_k = 0).
    put(mem, ds::kLoopLowLimits[0], 77);
    put(mem, ds::kLoopLowLimits[1], 77);
    EXPECT_EQ(lerp_table_heights(mem, 0, 500, ds::kLoopLowLimits, ds::kLoopLowLimits.from(1)), 77);
    // Differences wrap to 16 bits before the product: 30000 - (-30000) is -5536.
    const DsTable<std::int16_t> a = test::kScratchWordsA, b = test::kScratchWordsB;
    put(mem, a[0], -30000);
    put(mem, b[0], 30000);
    EXPECT_EQ(lerp_corner_heights(mem, 0, 1, 0, 1, a, b), wrap16(-30000 - 5536));
    EXPECT_EQ(lerp_corner_heights(mem, 0, 1, 0, 2, a, b), -30000 - 2768);
    // A zero span divides into infinity, which the ToUint32 rule makes 0.
    EXPECT_EQ(lerp_corner_heights(mem, 0, 1, 0, 0, a, b), -30000);
    // Table member: from 100 at t = 0 to 200 at t = 10, truncated towards zero.
    put(mem, ds::kLoopSteps[0], 0);
    put(mem, ds::kLoopSteps[1], 10);
    put(mem, ds::kLoopHighLimits[0], 100);
    put(mem, ds::kLoopHighLimits[1], 200);
    const DsTable<std::int16_t> high = ds::kLoopHighLimits;
    EXPECT_EQ(lerp_table_heights(mem, 0, 5, high, high.from(1)), 150);
    EXPECT_EQ(lerp_table_heights(mem, 0, 3, high, high.from(1)), 130);
    EXPECT_EQ(lerp_table_heights(mem, 0, -3, high, high.from(1)), 70);
    // Slope member: h0 + trunc((h0 - h1) * (s - c) / (e - s)).
    put(mem, ds::kBankBandLimits[0], 100);  // s of band 1
    put(mem, ds::kBankBandLimits[1], 200);  // e of band 1
    put(mem, ds::kBankBounds[1], 50);       // h0
    put(mem, ds::kBankBounds[2], 10);       // h1
    EXPECT_EQ(lerp_slope_heights(mem, 150, 1), 50 + (40 * -50) / 100);
}

TEST(ClassicGeometry, RandomGeneratorSequence) {
    Image mem(kMinImageSize, 0);
    EXPECT_EQ(classic_random(mem), 0);
    EXPECT_EQ(ds_get(mem, ds::kRandomBytes[5]), 1);
    EXPECT_EQ(classic_random(mem), 1);
    // The counter carries from r5 into r4 when r5 wraps.
    for (std::uint32_t k = 0; k < 6; ++k) ds_set(mem, ds::kRandomBytes[k], 0);
    ds_set(mem, ds::kRandomBytes[5], 0xFF);
    classic_random(mem);  // r4 = 0xFF, ..., r0 = 0xFF; then r5 wraps to 0 and r4 to 0
    EXPECT_EQ(ds_get(mem, ds::kRandomBytes[5]), 0);
    EXPECT_EQ(ds_get(mem, ds::kRandomBytes[4]), 0);
    EXPECT_EQ(ds_get(mem, ds::kRandomBytes[3]), 0);  // 0xFF + 1 wraps too
}

TEST(ClassicGeometry, PiecePointBesideTheStartTile) {
    Image mem = test::trig_image();
    test::put(mem, ds::kStartColumn, 3);
    test::put(mem, ds::kStartOnHill, 1);
    test::put(mem, ds::kStartRow, 4);
    put(mem, ds::kStartHeading, 0);
    put(mem, ds::kColumnX[3], 3584);
    put(mem, ds::kGroundHeights[1], 96);
    put(mem, ds::kRowZ[4], 4608);
    // sin(256) x 504 = 16384 x 504 = 0x7E0000: 126 exactly.
    EXPECT_EQ(piece_point_by_angle(mem, 256), (ClassicPoint{3584 + 126, 96, 4608}));
    EXPECT_EQ(piece_point_by_angle(mem, 768), (ClassicPoint{3584 - 126, 96, 4608}));
}

TEST(ClassicGeometry, FirstIndexSearchStopsOnADamagedTable) {
    Image mem(kMinImageSize, 0);
    const DsTable<std::int16_t> steps = ds::kRampSteps.from(1);
    put(mem, steps[0], 10);
    put(mem, steps[1], 20);
    put(mem, steps[2], 32767);
    EXPECT_EQ(first_index_at_least(mem, steps, 15), 1);
    EXPECT_EQ(first_index_at_least(mem, steps, 32767), 2);
    Image low(kMinImageSize, 0x80);  // every word -32640
    EXPECT_EQ(first_index_at_least(low, steps, 0), 32768);
}

}  // namespace
}  // namespace rivlox

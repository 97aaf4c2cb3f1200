// Vector, matrix and quaternion routines: ECMAScript min/max, the lengths,
// normalisation, rotations and the classic angle conversions.

#include <gtest/gtest.h>

#include <cmath>

#include "math/vec_math.hpp"
#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

using mathtest::bits;
using mathtest::kInf;
using mathtest::kNaN;

// Zeros are compared by bit pattern, because 0.0 == -0.0 would let a wrong sign pass. The maximum
// picks +0 and the minimum -0, whichever operand comes first.
TEST(JsMinMax, SignedZerosAndNaN) {
    EXPECT_EQ(bits(js_max(0.0, -0.0)), bits(0.0));
    EXPECT_EQ(bits(js_max(-0.0, 0.0)), bits(0.0));
    EXPECT_EQ(bits(js_max(-0.0, -0.0)), bits(-0.0));
    EXPECT_EQ(bits(js_min(0.0, -0.0)), bits(-0.0));
    EXPECT_EQ(bits(js_min(-0.0, 0.0)), bits(-0.0));
    EXPECT_EQ(bits(js_min(0.0, 0.0)), bits(0.0));
    // A NaN wins from either position, even over -kInf in a minimum; std::fmax and std::fmin would
    // return the other operand.
    EXPECT_TRUE(std::isnan(js_max(1.0, kNaN)));
    EXPECT_TRUE(std::isnan(js_max(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(js_min(kNaN, -kInf)));
    EXPECT_EQ(js_max(-64.0, 3.0), 3.0);
    EXPECT_EQ(js_min(-64.0, 3.0), -64.0);
    EXPECT_EQ(js_max(-kInf, -1e300), -1e300);
}

TEST(DetHypot, SpecialValuesAndCompensation) {
    EXPECT_EQ(bits(det_hypot(kInf, kNaN)), bits(kInf));
    EXPECT_EQ(bits(det_hypot(kNaN, -kInf)), bits(kInf));
    EXPECT_TRUE(std::isnan(det_hypot(kNaN, 1.0)));
    EXPECT_EQ(bits(det_hypot(0.0, 0.0)), bits(0.0));
    EXPECT_EQ(bits(det_hypot(-0.0, -0.0)), bits(0.0));
    EXPECT_EQ(bits(det_hypot(3.0, 4.0)), bits(5.0));
    EXPECT_EQ(bits(det_hypot(-5.0, 12.0)), bits(13.0));
    // 1e300 squared overflows a double, so the operands must be scaled before they are squared.
    EXPECT_EQ(bits(det_hypot(1e300, 1e300)), bits(std::sqrt(2.0) * 1e300));
    mathtest::Rng rng(9);
    for (int i = 0; i < 10000; ++i) {
        // Exponents run from -20 to 19. The remainder is cast to int before 20 is subtracted,
        // since the unsigned difference would wrap.
        const double x = rng.with_exponent(static_cast<int>(rng.next() % 40) - 20);
        const double y = rng.with_exponent(static_cast<int>(rng.next() % 40) - 20);
        const long double r = std::sqrt(static_cast<long double>(x) * x + static_cast<long double>(y) * y);
        // The sum, the square root and the scaling round once each.
        EXPECT_LE(mathtest::ulp_error(det_hypot(x, y), r), 2.0) << x << ", " << y;
        EXPECT_LE(mathtest::ulp_error(det_hypot3(x, y, 0.0), r), 2.0) << x << ", " << y;
    }
}

TEST(VecNormalize, ZeroAndNaNGiveTheDefaults) {
    const Vec3 z = vec3_normalize(Vec3{0.0, 0.0, 0.0});
    EXPECT_EQ(bits(z.x), bits(0.0));
    EXPECT_EQ(bits(z.y), bits(0.0));
    EXPECT_EQ(bits(z.z), bits(0.0));
    const Vec3 n = vec3_normalize(Vec3{kNaN, 1.0, 0.0});
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.y, 0.0);
    // The length is 5, and 3.0 / 5.0 rounds to the literal 0.6. Multiplying by a rounded 1 / 5
    // would give 0.6000000000000001 and fail the exact comparison.
    const Vec3 u = vec3_normalize(Vec3{3.0, 0.0, 4.0});
    EXPECT_EQ(u.x, 0.6);
    EXPECT_EQ(u.z, 0.8);
    const Quat id = quat_normalize(Quat{0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(id, (Quat{1.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(quat_normalize(Quat{kNaN, 0.0, 0.0, 0.0}), (Quat{1.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(quat_normalize(Quat{0.0, 0.0, -2.0, 0.0}), (Quat{0.0, 0.0, -1.0, 0.0}));
}

TEST(QuatMul, HamiltonProduct) {
    EXPECT_EQ(quat_mul(Quat{0.0, 1.0, 0.0, 0.0}, Quat{0.0, 1.0, 0.0, 0.0}), (Quat{-1.0, 0.0, 0.0, 0.0}));
    const Quat q{0.5, -0.25, 0.75, 0.125};
    EXPECT_EQ(quat_mul(Quat{1.0, 0.0, 0.0, 0.0}, q), q);
    EXPECT_EQ(quat_mul(q, Quat{1.0, 0.0, 0.0, 0.0}), q);
    // i j = k, j i = -k.
    EXPECT_EQ(quat_mul(Quat{0.0, 1.0, 0.0, 0.0}, Quat{0.0, 0.0, 1.0, 0.0}), (Quat{0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(quat_mul(Quat{0.0, 0.0, 1.0, 0.0}, Quat{0.0, 1.0, 0.0, 0.0}), (Quat{0.0, 0.0, 0.0, -1.0}));
}

TEST(CarAngles, IdentityRoundTrip) {
    EXPECT_EQ(quat_from_car_angles(0.0, 0.0, 0.0), (Quat{1.0, 0.0, 0.0, 0.0}));
    const ClassicAngles a = classic_angles_from_orientation(Quat{1.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(bits(a.heading), bits(0.0));
    EXPECT_EQ(bits(a.pitch), bits(0.0));  // atan2(1, -0) / k - 256
    EXPECT_EQ(bits(a.roll), bits(0.0));
}

// A full turn is 1024 units, so 256 is a quarter turn. The tolerance absorbs the cosine of a
// rounded pi/2, which is not exactly zero.
TEST(CarAngles, QuarterTurnHeadingTurnsForwardIntoMinusX) {
    const Quat q = quat_from_car_angles(256.0, 0.0, 0.0);
    const Vec3 f = quat_rotate(q, Vec3{0.0, 0.0, 1.0});
    EXPECT_NEAR(f.x, -1.0, 1e-15);
    EXPECT_NEAR(f.y, 0.0, 1e-15);
    EXPECT_NEAR(f.z, 0.0, 1e-15);
}

TEST(CarAngles, RoundTripThroughTheQuaternion) {
    mathtest::Rng rng(21);
    for (int i = 0; i < 2000; ++i) {
        const double heading = rng.unit() * 1024.0;
        const double pitch = (rng.unit() - 0.5) * 500.0;  // within a quarter turn
        const double roll = (rng.unit() - 0.5) * 500.0;
        const ClassicAngles a = classic_angles_from_orientation(quat_from_car_angles(heading, pitch, roll));
        double dh = std::fabs(a.heading - heading);
        // Headings wrap at 1024: 1023.9 against 0.1 differs by 1023.8 directly but by 0.2 the
        // short way round.
        dh = std::fmin(dh, 1024.0 - dh);
        EXPECT_LT(dh, 1e-9) << heading << " " << pitch << " " << roll;
        EXPECT_NEAR(a.pitch, pitch, 1e-9) << heading << " " << pitch << " " << roll;
        EXPECT_NEAR(a.roll, roll, 1e-9) << heading << " " << pitch << " " << roll;
    }
}

TEST(Rotations, MatricesAreOrthonormalAndOrdered) {
    double m[9], rc[9];
    rotation_from_car_angles(m, 0.0, 0.0, 100.0, 0);
    // With the first two angles zero, the three-factor product must reduce to the y rotation
    // alone, down to the signs of its zeros.
    rot_y_matrix(rc, 100.0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bits(m[i]), bits(rc[i])) << i;
    // Order bit 0 reverses the product: (Rc Rb) Ra is the transpose of
    // (Ra' Rb') Rc' for the negated angles.
    double p[9], q[9];
    rotation_from_car_angles(p, 30.0, -70.0, 200.0, 1);
    rotation_from_car_angles(q, -30.0, 70.0, -200.0, 0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[3 * i + j], q[3 * j + i], 1e-15);
    }
    double prod[9];
    // As p is the transpose of q, their product is the identity only if the rows are orthonormal.
    // Indices 0, 4 and 8 are the diagonal.
    mat3_mul(prod, p, q);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(prod[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-15);
    // In-place product.
    double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double b[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    // The output aliases the left operand, so no entry may be overwritten while its row is still
    // needed. Entry 0 is 1*9 + 2*6 + 3*3 = 30; reading that 30 back as a[0] would make entry 1
    // come to 256 instead of 24.
    mat3_mul(a, a, b);
    const double expected[9] = {30, 24, 18, 84, 69, 54, 138, 114, 90};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], expected[i]);
}

// The rotations kept per thread: a run of calls that share two angles, or
// all three, or differ only in the order bit or the sign of a zero, each
// gives the bits of the plain product of its three axis rotations.
TEST(Rotations, RepeatedAnglesGiveThePlainProductsBits) {
    // Reference without any reuse between calls: row-major turns about z (a), x (b) and y (c),
    // multiplied in the order that bit 0 selects. The grouping matters as well as the order,
    // because (Ra Rb) Rc and Ra (Rb Rc) can round differently and the comparison is by bits.
    const auto plain = [](double a, double b, double c, int order, double out[9]) {
        const double k = kClassicAngleToRad;
        double sa, ca, sb, cb, sc, cc;
        quick_sin_cos(a * k, sa, ca);
        quick_sin_cos(b * k, sb, cb);
        quick_sin_cos(c * k, sc, cc);
        const double ra[9] = {ca, sa, 0.0, -sa, ca, 0.0, 0.0, 0.0, 1.0};
        const double rb[9] = {1.0, 0.0, 0.0, 0.0, cb, sb, 0.0, -sb, cb};
        const double rc[9] = {cc, 0.0, -sc, 0.0, 1.0, 0.0, sc, 0.0, cc};
        double m[9];
        if (order & 1) {
            mat3_mul(m, rc, rb);
            mat3_mul(out, m, ra);
        } else {
            mat3_mul(m, ra, rb);
            mat3_mul(out, m, rc);
        }
    };
    struct Call {
        double a, b, c;
        int order;
    };
    // Neighbouring calls are chosen to catch stale reuse: only c changes, then returns; a zero
    // changes sign; the order flips with the angles unchanged; the 100 moves from c to a. The
    // infinite angle gives NaN entries, and the finite call after it must not inherit them.
    const Call calls[] = {{0.0, 0.0, 100.0, 0},    {0.0, 0.0, 101.5, 0},    {0.0, 0.0, 100.0, 0},
                          {-0.0, 0.0, 100.0, 0},   {0.0, 0.0, 100.0, 1},    {100.0, 0.0, 0.0, 1},
                          {30.0, -70.0, 200.0, 1}, {31.0, -70.0, 200.0, 1}, {30.0, -70.0, 200.0, 0},
                          {30.0, -70.0, 201.0, 0}, {30.0, -70.0, kInf, 0},  {30.0, -70.0, 200.0, 0},
                          {0.0, 0.0, 100.0, 0}};
    // The last call equals the first, so the second round opens with an exact repeat of all three
    // angles and the order.
    for (int round = 0; round < 2; ++round) {
        for (const Call& call : calls) {
            double got[9], want[9];
            rotation_from_car_angles(got, call.a, call.b, call.c, call.order);
            plain(call.a, call.b, call.c, call.order, want);
            for (int i = 0; i < 9; ++i)
                ASSERT_EQ(bits(got[i]), bits(want[i])) << call.a << " " << call.b << " " << call.c << " " << i;
        }
    }
    // The y-axis turn, again and with a new angle between.
    for (const double angle : {100.0, 100.0, -0.0, 0.0, 250.0, 100.0}) {
        double got[9], s, c;
        rot_y_matrix(got, angle);
        quick_sin_cos(angle * kClassicAngleToRad, s, c);
        const double want[9] = {c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c};
        for (int i = 0; i < 9; ++i) ASSERT_EQ(bits(got[i]), bits(want[i])) << angle << " " << i;
    }
}

TEST(Rotations, InfinitiesBecomeNaNThroughTheZeroProducts) {
    // Every product with a zero entry is evaluated: inf * 0 makes NaN.
    const Vec3 v = quat_rotate(Quat{1.0, 0.0, 0.0, 0.0}, Vec3{kInf, 0.0, 0.0});
    EXPECT_TRUE(std::isnan(v.y));
    double m[9];
    const double inf_row[9] = {kInf, 0, 0, 0, 1, 0, 0, 0, 1};
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Entry 1 is inf*0 + 0*1 + 0*0, which is NaN. A shortcut for zero entries or for an identity
    // operand would return 0 here.
    mat3_mul(m, inf_row, id);
    EXPECT_TRUE(std::isnan(m[1]));
}

TEST(QuatIntegrate, RotatesByOmegaDt) {
    // A quarter turn about y in one step of small angles: integrate 1000 steps.
    Quat q{1.0, 0.0, 0.0, 0.0};
    // The steps add up to 1000 * 0.001 * pi/2, a quarter turn that carries +z to +x, the opposite
    // sense to a positive heading. An angle error d shifts z by about d but x by only d*d/2, hence
    // the looser bound on z.
    for (int i = 0; i < 1000; ++i) q = quat_integrate(q, Vec3{0.0, 1.5707963267948966, 0.0}, 0.001);
    const Vec3 f = quat_rotate(q, Vec3{0.0, 0.0, 1.0});
    EXPECT_NEAR(f.x, 1.0, 1e-6);
    EXPECT_NEAR(f.z, 0.0, 1e-3);
    EXPECT_EQ(quat_integrate(Quat{0.0, 0.0, 0.0, 0.0}, Vec3{0.0, 0.0, 0.0}, 0.1), (Quat{1.0, 0.0, 0.0, 0.0}));
}

TEST(BodyState, PointVelocity) {
    BodyState b;
    b.position = Vec3{1049.8687664041995, 0.0, 0.0};
    b.velocity = Vec3{1.0, 2.0, 3.0};
    b.angularVelocity = Vec3{0.0, 0.0, 2.0};
    // One metre along +y from the centre, spinning about z: v += omega x r = (-2, 0, 0).
    const Vec3 v = BodyState::point_velocity(b, Vec3{1049.8687664041995, 1049.8687664041995, 0.0});
    EXPECT_EQ(v.x, -1.0);
    EXPECT_EQ(v.y, 2.0);
    EXPECT_EQ(v.z, 3.0);
}

TEST(MagicFormula, FollowsTheTrigMode) {
    // trig_mode is shared global state, so it is restored before the checks and later tests see
    // the value they started with.
    const std::int32_t saved = trig_mode;
    trig_mode = 1;
    const double t = magic_formula(0.1, 10.0);
    trig_mode = 0;
    const double f = magic_formula(0.1, 10.0);
    trig_mode = saved;
    const double b = 1.0;
    // The arguments multiply to b = 1. The inner term is 1 + 0.3 * (1 - 0.7854) = 1.0644, its
    // arctangent 0.8166, and the sine of 1.4 times that about 0.910. Both modes need only agree
    // within the tolerance, not bit for bit.
    const double expected = std::sin(std::atan(b - (b - std::atan(b)) * -0.3) * 1.4);
    EXPECT_NEAR(t, expected, 1e-15);
    EXPECT_NEAR(f, expected, 1e-15);
    EXPECT_EQ(bits(magic_formula(0.0, 5.0)), bits(0.0));
}

}  // namespace
}  // namespace rivlox

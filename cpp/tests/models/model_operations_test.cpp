// Small operations of the car models: load shares, wheel friction, the wheel-and-engine
// system, slot reordering, table interpolations, loop-count guards, the 3 x 3
// solve and the ToUint32 conversion the write-back relies on.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "car/custom_body_slots.hpp"
#include "car/steering.hpp"
#include "car/wheel_balance.hpp"
#include "drivetrain/pedal_speed_change.hpp"
#include "drivetrain/wheel_system.hpp"
#include "math/solve_3x3.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "rivlox/det_math.hpp"
#include "support/world_step_fixture.hpp"
#include "vehicle/step_limits.hpp"
#include "vehicle/wheel_load_shares.hpp"

namespace {

using namespace rivlox;
using world_step_test::block_put;
using world_step_test::zero_world;

// NaN compares unequal even to itself, so results that should be NaN are checked with std::isnan;
// EXPECT_EQ against this constant would fail whatever the code returned.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WheelLoadShares, StaticAndClampedDistributions) {
    double out[4];
    wheel_load_shares(0, 0, 0.5, 0.5, 1, out);
    for (double v : out) EXPECT_EQ(v, 0.25);

    // m = 1.2 clamps the front share to 0.9.
    wheel_load_shares(0, 0, 1.2, 0.5, 1, out);
    // Entries 0 and 1 share the front part, 2 and 3 the rest. Across the car, 1 and 2 take the
    // second share and 0 and 3 its complement, which gives 0.45, 0.45, 0.05, 0.05 here.
    EXPECT_EQ(out[0], (1 - 0.5) * 0.9);
    EXPECT_EQ(out[1], 0.5 * 0.9);
    EXPECT_EQ(out[2], (1 - 0.9) * 0.5);
    EXPECT_EQ(out[3], (1 - 0.9) * (1 - 0.5));

    // Braking (negative ax) moves load to the front; a right turn to wheels 1 and 2 (ay < 0).
    wheel_load_shares(-1, -1, 0.5, 0.5, 1, out);
    EXPECT_GT(out[0] + out[1], out[2] + out[3]);
    EXPECT_GT(out[1] + out[2], out[0] + out[3]);
    // Load transfer only moves weight between wheels. The sum is compared within a few rounding
    // steps because four rounded products need not add up to exactly 1.
    EXPECT_DOUBLE_EQ(out[0] + out[1] + out[2] + out[3], 1.0);
}

TEST(WheelBalanceFactor, HandbrakeAndContactFactors) {
    auto w = zero_world();
    block_put(*w, sim_block::kSurfaceGrip[1], 200);  // grip of surface code 1
    CarState car;
    car.wheelSurface = {1, 1, 1, 1};
    car.handbrake = 0;
    const double loads[4] = {0.25, 0.25, 0.25, 0.25};
    // The context holds the address of car, so the later edits to the handbrake and contact fields
    // reach the next call without rebuilding it.
    WheelBalanceContext ctx{1.1, loads, 0.5, 0.5, 0.0, w.get(), &car, kPlayerSimBlock};

    const double rear = wheel_balance_factor(ctx, 2);
    const double front = wheel_balance_factor(ctx, 0);
    // Grip balance 5: the front loses 5 %, the rear gains 5 %; the grip word is not divided.
    EXPECT_EQ(front, ((((((1 - 5.0 / 100) * 1.1) * 1.0) * 200) * 1.0) * 1.0) * 1.0);
    // About 231 at the rear against 209 at the front. The brackets repeat the order of the
    // multiplications: the comparison is exact, and another grouping could differ in the last bit.
    EXPECT_EQ(rear, ((((((5.0 / 100 + 1) * 1.1) * 1.0) * 200) * 1.0) * 1.0) * 1.0);

    car.handbrake = 1;
    EXPECT_EQ(wheel_balance_factor(ctx, 2), rear * 0.35);
    EXPECT_EQ(wheel_balance_factor(ctx, 0), front) << "the handbrake acts on the rear wheels only";

    car.handbrake = 0;
    car.wheelContact = {0.5, 0.5, 0.5, 0.5};
    car.wheelContactState = 1;
    EXPECT_EQ(wheel_balance_factor(ctx, 2), rear) << "contact factors count only while current";
    // The same 0.5 factors that were ignored in state 1 now count, and 231 becomes 115.5; only the
    // state has changed between the two calls.
    car.wheelContactState = 2;
    EXPECT_EQ(wheel_balance_factor(ctx, 2), rear * 0.5);
}

TEST(SurfaceGripRatio, RelativeToRoadAndNeverDividedByLessThanOne) {
    auto w = zero_world();
    CarState car;
    // Wheel 0 stands on surface code 2, while code 1 is the road its grip is divided by: 150 / 200
    // = 0.75.
    car.wheelSurface = {2, 1, 1, 1};
    block_put(*w, sim_block::kSurfaceGrip[1], 200);
    block_put(*w, sim_block::kSurfaceGrip[2], 150);
    EXPECT_EQ(surface_grip_ratio(car, w->memory, kPlayerSimBlock, 0), 0.75);
    // With no road grip the divisor is held to 1, so the ratio is 150 / 1 and not infinity.
    block_put(*w, sim_block::kSurfaceGrip[1], 0);
    EXPECT_EQ(surface_grip_ratio(car, w->memory, kPlayerSimBlock, 0), 150.0);
}

TEST(WheelSystem, DiagonalSolveLeavesTheSystemAlone) {
    WheelSystem sys;
    for (int i = 0; i < 5; ++i) {
        // M is stored row by row, five to a row, so i * 5 + i is the diagonal. The expected
        // quotients need every other entry to start at zero.
        sys.M[std::size_t(i * 5 + i)] = 2.0 + i;
        sys.rhs[std::size_t(i)] = 1.0 + i;
    }
    const WheelSystem copy = sys;
    const std::array<double, 5> d = advance_wheel_state(sys.M, sys.rhs);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[std::size_t(i)], (1.0 + i) / (2.0 + i));
    EXPECT_EQ(sys.M, copy.M);
    EXPECT_EQ(sys.rhs, copy.rhs);
}

TEST(WheelSystem, AssembledRowsCoupleEngineAndWheels) {
    // A stuck clutch row ties the engine to wheel 2; a slipping row only
    // moves the right-hand side.
    const WheelConstraintRow rows[2] = {{{1, 0, 0, -1, 0}, 50}, {{0, 1, -1, 0, 0}, 20}};
    // One state per row, in the same order: 0 marks the stuck row, 1 the slipping one. In each row
    // column 0 is the engine and columns 1 to 4 are wheels 0 to 3.
    const int states[2] = {0, 1};
    WheelSystemInputs in;
    in.RW = 0.33;
    in.IW = 1.2;
    in.IE = 0.2;
    in.h = 0.001;
    in.m0 = 1400;
    in.Te = 150;
    in.k = {0.25, 0.25, 0.25, 0.25};
    in.Mw = {350, 350, 350, 350};
    in.Fx = {100, 100, 200, 200};
    in.rows = rows;
    in.rowStates = states;
    in.rowCount = 2;
    in.omega = {80, 30, 30, 31, 31};
    in.K = 20000;
    WheelSystem sys;
    assemble_wheel_system(in, sys);

    // The engine's inertia over the step gives 200, and the stuck row adds K times the product of
    // its coefficients: +20000 here, -20000 in the two mirrored cells that join engine and wheel
    // 2.
    EXPECT_EQ(sys.M[0], 0.2 / 0.001 + 20000.0);
    EXPECT_EQ(sys.M[3], -20000.0) << "engine row, wheel 2 column";
    EXPECT_EQ(sys.M[15], -20000.0);
    EXPECT_EQ(sys.M[6], (((0.33 * 0.33) * 1400) * 0.25) / 350 + 1.2 / 0.001) << "the slipping row adds no stiffness";
    // The stuck row's speed difference is 80 - 31 = 49, so v is 980000 and the engine's right-hand
    // side is -979850. The terms are added in the order the exact comparison needs.
    const double v = (((((30 * 0.0 + 80 * 1.0) + 30 * 0.0) + 31 * -1.0) + 31 * 0.0)) * 20000;
    EXPECT_EQ(sys.rhs[0], 150 - v);
    // The slipping row applies its 20 with opposite signs to the two wheels it joins: about -46220
    // for wheel 0 and -46180 for wheel 1.
    EXPECT_EQ(sys.rhs[1], ((-0.33) * 1400) * 100 - (1 * 20.0) * 1);
    EXPECT_EQ(sys.rhs[2], ((-0.33) * 1400) * 100 - (1 * 20.0) * -1);

    // The solve satisfies the assembled system.
    const std::array<double, 5> d = advance_wheel_state(sys.M, sys.rhs);
    for (int r = 0; r < 5; ++r) {
        double s = 0;
        for (int c = 0; c < 5; ++c) s += sys.M[std::size_t(r * 5 + c)] * d[std::size_t(c)];
        // The right-hand sides reach almost a million, so the tolerance grows with them; the small
        // constant covers a row whose right-hand side is near zero.
        EXPECT_NEAR(s, sys.rhs[std::size_t(r)], 1e-6 * std::fabs(sys.rhs[std::size_t(r)]) + 1e-9);
    }
}

TEST(ReorderBySlots, SwapsOnceAndHoldsToEightEntries) {
    VehicleDef body;
    body.slots = {1, 0};
    double v[8] = {10, 20, 0, 0, 0, 0, 0, 0};
    int count = 4;
    // count is both read and written. It holds 4, differs from the 2 asked for, and so the swap
    // runs and stores 2; the next call finds them equal. Without that check a second swap would
    // restore 10, 20.
    reorder_by_slots(v, count, 2, body);
    EXPECT_EQ(v[0], 20);
    EXPECT_EQ(v[1], 10);
    EXPECT_EQ(count, 2);
    reorder_by_slots(v, count, 2, body);
    EXPECT_EQ(v[0], 20) << "the same count changes nothing";

    // A wheel missing from the slots takes entry 0; a count past 8 stops at 8.
    VehicleDef wide;
    wide.N = 12;
    wide.slots = {3};
    double w[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int n = 4;
    reorder_by_slots(w, n, 12, wide);
    // The array has eight elements, so going on to 12 would run past its end. Wheel 3 is found in
    // slot 0 and wheel 7 nowhere, yet both read entry 0, which is 1.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(w[3], 1);
    EXPECT_EQ(w[7], 1);
}

TEST(TorqueCurve, EndsInterpolationAndNaN) {
    auto w = zero_world();
    const DsTable<std::uint8_t> base = ds::kPlayerSimBlock[sim_block::kTorqueCurve];
    // Entry i holds 100 + i, so an expected value can be read off the index: 10.5 lies midway
    // between 110 and 111, and anything past the last index, 103, gives 203.
    for (int i = 0; i < 104; ++i) block_put(*w, sim_block::kTorqueCurve[i], 100 + i);
    struct Case {
        double q;
        double expected;
    } cases[] = {
        {200, 203}, {-3, 100}, {0, 100}, {10.5, 110.5}, {103, 203}, {kInf, 203}, {-kInf, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(torque_curve_at(w->memory, base, c.q, 104), c.expected) << "q = " << c.q;
    // NaN rpm: index 0, a NaN result, no stray read.
    EXPECT_TRUE(std::isnan(torque_curve_at(w->memory, base, kNaN, 104)));
}

TEST(LerpDsTable, RowsAndTheLastRow) {
    auto w = zero_world();
    const DsTable<std::int8_t> base = ds::kSteeringTable20;
    for (int r = 0; r < 16; ++r) ds_set(w->memory, base[4 * r + 1], std::int8_t(-4 * r));
    // Column 1 of rows 2 and 3 holds -8 and -12; a quarter of the way between them is -9.
    EXPECT_EQ(lerp_ds_table(w->memory, base, 2, 0.25, 1), -8 * 0.75 + -12 * 0.25);
    EXPECT_EQ(lerp_ds_table(w->memory, base, 15, 0.5, 1), -60.0) << "row 15 pairs with itself";
    // A NaN row goes through the truncating rule and reads a defined byte.
    EXPECT_TRUE(std::isnan(lerp_ds_table(w->memory, base, kNaN, kNaN, 1)));
}

TEST(DrivetrainGuards, CountsStayBounded) {
    struct Case {
        double dt, H;
        int expected;
    } steps[] = {
        {0.005, 0.001, 5},
        {0.005, 0.0011, 5},
        {0.0005, 0.001, 1},
        {0.005, 0.0, kMaxInternalSteps},
        {0.005, -0.001, 1},
        {0.005, kNaN, 1},
        {0.005, 1e-300, kMaxInternalSteps},
        {0.005, kInf, 1},
    };
    // A quotient of 4.55 becomes 5 steps and 0.5 becomes 1. A zero or tiny H gives a huge or
    // infinite quotient, which stops at the maximum, while a negative or NaN H still leaves one
    // step.
    for (const Case& c : steps) EXPECT_EQ(internal_step_count(c.dt, c.H), c.expected) << "H = " << c.H;

    EXPECT_EQ(lock_pass_limit(4.0), 4);
    EXPECT_EQ(lock_pass_limit(4.9), 4);
    EXPECT_EQ(lock_pass_limit(-1), 0);
    EXPECT_EQ(lock_pass_limit(kNaN), 0);
    EXPECT_EQ(lock_pass_limit(1e300), kMaxLockPasses);

    EXPECT_EQ(wheel_state_size(40), 40);
    EXPECT_EQ(wheel_state_size(70), 48);
    EXPECT_EQ(wheel_state_size(-3), 0);
    EXPECT_EQ(wheel_state_size(kNaN), 0);
}

TEST(Solve3x3, CramerWithTheDeterminantGuard) {
    const double M[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
    // Built from the answer (1, 2, 2.5): 4 + 2 = 6, 1 + 6 + 2.5 = 9.5 and 2 + 5 = 7. The
    // determinant is 18, far from the guard.
    const double b[3] = {6, 9.5, 7};
    double x[3];
    solve_3x3(M, b, x);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 2.0);
    EXPECT_DOUBLE_EQ(x[2], 2.5);

    // A singular system divides by 1e-12 instead of 0.
    const double S[9] = {1, 2, 3, 2, 4, 6, 1, 1, 1};
    // The second row of S is twice the first and c keeps that ratio, so the numerators are zero
    // too; 0 / 0 would give NaN.
    const double c[3] = {1, 2, 1};
    solve_3x3(S, c, x);
    for (double v : x) EXPECT_TRUE(std::isfinite(v));
    const double N[9] = {kNaN, 0, 0, 0, 1, 0, 0, 0, 1};
    solve_3x3(N, c, x);
    EXPECT_TRUE(std::isnan(x[1]));
}

TEST(JsToUint32, EcmaScriptCases) {
    struct Case {
        double v;
        std::uint32_t expected;
    } cases[] = {
        {-1, 4294967295u}, {4294967296.5, 0}, {kNaN, 0},
        {kInf, 0},         {-kInf, 0},        {65535.9, 65535},
        {-0.5, 0},         {4294967297.0, 1}, {-4294967297.0, 4294967295u},
        {1e300, 0},
    };
    // Fractions are cut towards zero before wrapping modulo 2^32, so -0.5 gives 0 and -1 gives
    // 4294967295. A plain C++ cast is undefined for the values out of range here.
    for (const Case& c : cases) EXPECT_EQ(js_to_uint32(c.v), c.expected) << c.v;
}

}  // namespace

// The full wheel level: the tyre curve, the drivetrain set-up (drive types,
// pedals, ratios), one internal drivetrain step (anti-lock, traction
// control, limiter, differentials) and whole sub-steps of the wheel level
// (braking to a standstill, the airborne car), with the tuning numbers that
// would divide by zero or clear past the wheel state held safe.
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "drivetrain/drivetrain.hpp"
#include "drivetrain/integrate_wheels.hpp"
#include "rivlox/det_math.hpp"
#include "tyre_world_fixture.hpp"
#include "tyres/tyre_force.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;
using namespace tyre_test;

// A NaN fails comparisons from either side, so a check written as "at or below zero" would let it
// through; the tuning test uses it to hold the divisors to a stricter rule.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kThrottle = 1, kBrake = 2;

// With both slips at 0 the combined slip rho is 0 as well, so a force divided by rho would be 0/0.
// The slope must therefore come from the limit of the curve: 1.4 x 1.845 x 4000 / 0.1 = 103320.
TEST(TyreForce, AtZeroSlipTheCurveTakesItsLimit) {
    const TyreForce t = tyre_force(4000, 5000, 0.1, 0.07, 0, 0, 1.845);
    EXPECT_EQ(t.Fx, 0);
    EXPECT_EQ(t.Fy, 0);
    EXPECT_EQ(t.rho, 0);
    EXPECT_EQ(t.dFxdKappa, 1.4 * 1.845 * (4000 / 0.1));
}

TEST(TyreForce, CombinedSlipSharesThePeakBetweenTheDirections) {
    const double B = 1.845;
    // Both directions have the same peak force and the same peak slip of 0.1. A longitudinal slip
    // of 0.1 is thus rho = 1, and adding the same lateral slip gives rho = sqrt(1 + 1).
    const TyreForce pure = tyre_force(1000, 1000, 0.1, 0.1, 0.1, 0, B);
    const TyreForce both = tyre_force(1000, 1000, 0.1, 0.1, 0.1, 0.1, B);
    EXPECT_GT(pure.Fx, 0);
    EXPECT_EQ(pure.Fy, 0);
    EXPECT_LT(both.Fx, pure.Fx) << "lateral slip takes longitudinal grip";
    EXPECT_LT(both.Fy, 0) << "the lateral force opposes the slip angle";
    EXPECT_EQ(both.rho, std::sqrt(2.0));
    // Because the two peaks are equal, the length of the force vector is the curve's value at rho
    // times 1000, here about 983. Split evenly, that leaves each direction about 695, against
    // about 1000 for the pure slip.
    EXPECT_DOUBLE_EQ(
        std::hypot(both.Fx, both.Fy),
        det_sin(det_atan(std::sqrt(2.0) * B - (std::sqrt(2.0) * B - det_atan(std::sqrt(2.0) * B)) * -0.3) * 1.4) *
            1000);
}

// One row: the car id and the drive setting go in, the drive type and the front axle's part of the
// drive come out. An empty simDrive leaves the choice to the car id.
struct SetupCase {
    const char* carId;
    const char* simDrive;
    char type;
    double frontShare;
};

TEST(DrivetrainSetup, DriveTypesAndFrontShares) {
    // A setting of F, R or A overrides the car, as RYSA with R shows by losing its 0.31. An
    // unknown id falls back to rear drive, and the lower-case "a" is no valid setting, so ZUBR
    // keeps its own rear drive.
    const SetupCase cases[] = {
        {"ZUBR", "", 'R', 0.0},  {"ZUBR", "F", 'F', 1.0}, {"ZUBR", "R", 'R', 0.0}, {"ZUBR", "A", 'A', 0.4},
        {"JEZE", "", 'A', 0.4},  {"LASI", "", 'A', 0.47}, {"LOSA", "", 'A', 0.5},  {"RYSA", "", 'A', 0.31},
        {"RYSA", "R", 'R', 0.0}, {"XXXX", "", 'R', 0.0},  {"ZUBR", "a", 'R', 0.0},
    };
    for (const SetupCase& c : cases) {
        PhysConfig phys;
        phys.simDrive = c.simDrive;
        auto w = tyre_world(phys);
        CarState car = rolling_car(0);
        car.carId = c.carId;
        const DriveSetup d = drivetrain_setup(*w, car, kPlayerSimBlock, 10, 5000, kThrottle, nullptr, 1580, 1.0);
        const std::string what = std::string(c.carId) + " \"" + c.simDrive + "\"";
        EXPECT_EQ(d.driveType, c.type) << what;
        EXPECT_EQ(d.frontShare, c.frontShare) << what;
        // Each axle splits its part evenly over its two wheels: RYSA with 0.31 gives a front wheel
        // 0.155 and a rear wheel 0.345, so the four shares add up to 1.
        EXPECT_EQ(d.driveShare[0], c.frontShare * 0.5) << what;
        EXPECT_EQ(d.driveShare[3], (1 - c.frontShare) * 0.5) << what;
    }
}

TEST(DrivetrainSetup, PedalsRatiosAndTheReverseState) {
    auto w = tyre_world();
    CarState car = rolling_car(0);
    car.car_current_gear = 2;
    // The car already rolls forwards at 10 m/s here, so the throttle drives and the brake pedal
    // brakes; the later calls at 0 and -1 m/s leave that case.
    DriveSetup d = drivetrain_setup(*w, car, kPlayerSimBlock, 10, 5000, kThrottle, nullptr, 1580, 1.0);
    EXPECT_EQ(d.driveInput, 1);
    EXPECT_EQ(d.brakeInput, 0);
    // This is integer arithmetic on both sides: 1740800 / 90 is cut to 19342, so the comparison
    // can be exact.
    EXPECT_EQ(d.gearRatioWord, 6800 * 256 / 90);
    EXPECT_GT(d.ratio, 0);
    // The launch speed lies 70 % of the way from idle to maximum: 5900 x 0.7 + 900 = 5030 rpm.
    EXPECT_EQ(d.launchRpm, (6800 - 900) * 0.7 + 900);
    EXPECT_EQ(d.idleRpm, 900);
    EXPECT_EQ(d.maxRpm, 6800);
    EXPECT_EQ(d.peakTorque, 200 * d.torqueScale);

    // The digital brake follows the progressive ramp when "ab" is on.
    car.brakeRamp = OptDouble{true, 0.4};
    d = drivetrain_setup(*w, car, kPlayerSimBlock, 10, 5000, kBrake, nullptr, 1580, 1.0);
    EXPECT_EQ(d.brakeInput, 0.4);
    EXPECT_EQ(d.driveInput, 0);

    // At a standstill the brake selects reverse: it drives backwards, the throttle brakes.
    d = drivetrain_setup(*w, car, kPlayerSimBlock, 0, 0, kBrake, nullptr, 1580, 1.0);
    EXPECT_TRUE(d.reversing);
    // The ramp belongs to the brake key, not to braking: when that key drives the car backwards,
    // the 0.4 becomes the drive input. The negative ratio carries the direction, so the inputs
    // themselves stay positive.
    EXPECT_EQ(d.driveInput, 0.4);
    EXPECT_LT(d.ratio, 0);

    // The handbrake takes both pedals away.
    car.handbrake = 1;
    d = drivetrain_setup(*w, car, kPlayerSimBlock, -1, 0, kThrottle, nullptr, 1580, 1.0);
    EXPECT_EQ(d.driveInput, 0);
    EXPECT_EQ(d.brakeInput, 0);
    EXPECT_GT(d.handbrakeTorque, 0);
}

// Two kinds of repair are checked. A divisor that is zero, negative or NaN is replaced by its
// default, while a count that is out of range is clamped to the nearest end of its range.
TEST(DriveTuning, DivisorsStayPositiveAndTheStateSizeInsideTheState) {
    SimTuning p;
    p.IE = 0;
    p.IW = -1;
    p.RW = kNaN;
    p.KPK = 0;
    p.VMIN = 0;
    // N becomes the size of the wheel state that is cleared, so it may not exceed 48: 1000 gives
    // 48, and the -3 further down gives 0. PASS limits a loop, and 1e9 passes are cut to 64.
    p.N = 1000;
    p.PASS = 1e9;
    const DriveTuning t = drive_tuning(p);
    const SimTuning defaults;
    EXPECT_EQ(t.p.IE, defaults.IE);
    EXPECT_EQ(t.p.IW, defaults.IW);
    EXPECT_EQ(t.p.RW, defaults.RW);
    EXPECT_EQ(t.p.KPK, defaults.KPK);
    EXPECT_EQ(t.p.VMIN, defaults.VMIN);
    EXPECT_EQ(t.stateSize, 48);
    EXPECT_EQ(t.lockPasses, 64);
    p.N = -3;
    EXPECT_EQ(drive_tuning(p).stateSize, 0);
    p.IE = 0.5;
    EXPECT_EQ(drive_tuning(p).p.IE, 0.5) << "a valid number is kept";
}

// A World and car for one internal drivetrain step: rolling at 20 m/s in
// second gear, the wheel state started.
struct DriveStep {
    // The World is owned here and must outlive the solve calls, which take it by reference.
    std::unique_ptr<World> w;
    CarState car;
    // A snapshot taken in the constructor. A test that changes the car's pedal state afterwards,
    // such as brakeRamp, has to run drivetrain_setup again or the solver won't see the change.
    DriveSetup d;
    WheelForceInputs in;

    explicit DriveStep(const PhysConfig& phys, int inputBits = kThrottle) : w(tyre_world(phys)), car(rolling_car(0)) {
        car.car_current_gear = 2;
        d = drivetrain_setup(*w, car, kPlayerSimBlock, 20, 11000, inputBits, nullptr, 1580, 1.0);
        car.wheelSpinState = 2;
        car.wheelStateSize = 40;
        for (int i = 0; i < 4; ++i) {
            // Wheel speeds are in rad/s: 20 m/s over a radius of 0.33 m is about 60.6, so the
            // wheels roll without slip. Slip reaches the solver only through the kappa a test puts
            // into the inputs.
            car.wheelEngine[std::size_t(kWheelSpin + i)] = 20 / 0.33;
            // A factor of 1 leaves the wheel its whole brake; the anti-lock lowers it from there.
            car.wheelEngine[std::size_t(kAbsFactor + i)] = 1;
            in.u[std::size_t(i)] = 20;
            in.M[std::size_t(i)] = 20;
        }
        // The engine speed is kept in rad/s too, so 3000 rpm is stored as about 314.
        car.wheelEngine[kEngineSpin] = 3000 / kRpmPerRadPerSecond;
        car.wheelEngine[kClutchEngage] = 1;
    }
    // Runs one internal step of 1 ms. Part of the outcome is in the returned result and part is
    // written into the car's wheelEngine, so the tests read both.
    WheelSolveResult solve(bool airborne = false) {
        return solve_wheel_forces(*w, car, kPlayerSimBlock, d, 0.001, airborne, in);
    }
};

TEST(SolveWheelForces, AntiLockReleasesALockingWheelAtTheReleaseRate) {
    PhysConfig phys;
    DriveStep s(phys, kBrake);
    s.car.brakeRamp = OptDouble{true, 1.0};
    // The constructor ran the set-up before the ramp was 1, so it is repeated here to give the
    // brake its full pedal.
    s.d = drivetrain_setup(*s.w, s.car, kPlayerSimBlock, 20, 11000, kBrake, nullptr, 1580, 1.0);
    s.in.kappa = {-0.5, 0, 0, 0};  // wheel 0 locks
    const WheelSolveResult r = s.solve();
    // A full release would take 0.04 s, so one step of 0.001 s lowers the factor from 1 to 0.975.
    // Bit 0 of absBits stands for wheel 0.
    EXPECT_EQ(s.car.wheelEngine[kAbsFactor], 1 - 0.001 / 0.04);
    EXPECT_EQ(r.absBits, 1);
    EXPECT_EQ(s.car.wheelEngine[kAbsFactor + 1], 1) << "a rolling wheel keeps its brake";

    phys.abs = 0;
    DriveStep off(phys, kBrake);
    // The same locking slip with the anti-lock off leaves the factor at 1, which shows that the
    // drop above comes from the anti-lock and not from the solver itself.
    off.in.kappa = {-0.5, 0, 0, 0};
    EXPECT_EQ(off.solve().absBits, 0);
    EXPECT_EQ(off.car.wheelEngine[kAbsFactor], 1);
}

TEST(SolveWheelForces, TractionControlCutsTheThrottleOfSpinningWheels) {
    // The pedal is fully down in both runs; only the traction control may bring the returned
    // throttle below 1, and it does so by way of the stored cut.
    for (bool tc : {false, true}) {
        PhysConfig phys;
        phys.tc = tc;
        DriveStep s(phys);
        s.in.kappa = {0, 0, 0.6, 0.6};  // the rear wheels spin
        const WheelSolveResult r = s.solve();
        if (tc) {
            EXPECT_GT(s.car.wheelEngine[kTcCut], 0);
            EXPECT_LT(r.throttle, 1);
        } else {
            EXPECT_EQ(s.car.wheelEngine[kTcCut], 0);
            EXPECT_EQ(r.throttle, 1);
        }
    }
}

TEST(SolveWheelForces, AtTheMaximumRpmTheThrottleIsCut) {
    PhysConfig phys;
    DriveStep s(phys);
    // The engine is put on the limit itself, not above it, so reaching 6800 rpm is enough. The
    // full throttle pedal is then ignored and the torque turns negative.
    s.car.wheelEngine[kEngineSpin] = 6800 / kRpmPerRadPerSecond;
    const WheelSolveResult r = s.solve();
    EXPECT_TRUE(r.limiterHit);
    EXPECT_EQ(r.throttle, 0);
    EXPECT_LT(r.engineTorque, 0) << "the engine drags";
}

// Wheels 2 and 3 pulled apart by their tyres: a locked differential keeps
// them together, an open one lets them part.
TEST(SolveWheelForces, TheAxleDifferentialFollowsLsd) {
    double gap[2];
    const double lsd[2] = {0, 100};
    for (int i = 0; i < 2; ++i) {
        PhysConfig phys;
        phys.lsd = lsd[i];
        DriveStep s(phys);
        // Equal and opposite forces leave the axle's sum unchanged, so any gap between the wheels
        // comes from the differential alone. Wheel i has its speed change in delta[i + 1], hence
        // the indices 3 and 4 below.
        s.in.Fx = {0, 0, 3, -3};
        const WheelSolveResult r = s.solve();
        gap[i] = std::fabs(r.delta[3] - r.delta[4]);
    }
    EXPECT_GT(gap[0], 10 * gap[1]);
}

TEST(SolveWheelForces, AZeroEngineOrWheelInertiaMakesNoZeroPivot) {
    PhysConfig phys;
    // No pedal, an open clutch and an open differential leave as little as possible besides the
    // inertias to keep the equations solvable. With both inertias at 0 the step must still give
    // finite speed changes.
    phys.simP.IE = 0;
    phys.simP.IW = 0;
    phys.lsd = 0;
    DriveStep s(phys, 0);
    s.car.wheelEngine[kClutchEngage] = 0;
    const WheelSolveResult r = s.solve();
    for (double d : r.delta) EXPECT_TRUE(std::isfinite(d));
}

// Whole sub-steps of the wheel level ("sim" on), through the default model.
void sim_step(World& w, CarState& car, int inputBits, double S = 0.1) {
    update_car_default_model(world_step_test::player_sub_step(w, car, S, 20, inputBits));
}

// Held on, the brake pedal stops the car and then, below 128 speed units,
// selects reverse; until then no wheel turns backwards.
TEST(IntegrateWheels, BrakingSlowsTheCarToAStopWithoutTurningAWheelBackwards) {
    PhysConfig phys;
    phys.sim = true;
    auto w = tyre_world(phys);
    CarState car = rolling_car(8000);
    car.brakeRamp = OptDouble{true, 1.0};
    // One driven sub-step starts the wheel state first, so the braking loop begins with turning
    // wheels and a current forward speed to compare with.
    sim_step(*w, car, kThrottle);
    int steps = 0;
    double last = car.forwardSpeed.value;
    // The loop ends when the car stops or reverse is selected; 2000 sub-steps, or 10 s, only guard
    // against a car that never does. The check on steps after the loop tells the two endings
    // apart.
    for (; steps < 2000 && car.reversing != 1 && car.forwardSpeed.value > 0; ++steps) {
        sim_step(*w, car, kBrake);
        ASSERT_LE(car.forwardSpeed.value, last) << "sub-step " << steps;
        last = car.forwardSpeed.value;
        for (int i = 0; i < 4; ++i) ASSERT_GE(car.wheelEngine[std::size_t(kWheelSpin + i)], 0) << "sub-step " << steps;
    }
    EXPECT_LT(steps, 2000);
    // 128 speed units are about 0.22 m/s, the speed below which the held brake may select reverse.
    EXPECT_LE(car.car_speed2, 128);
    EXPECT_GE(car.forwardSpeed.value, 0);
}

TEST(IntegrateWheels, HoldingTheBrakeAtAStandstillStopsCarAndWheels) {
    PhysConfig phys;
    phys.sim = true;
    auto w = tyre_world(phys);
    CarState car = rolling_car(100);  // 0.17 m/s
    car.brakeRamp = OptDouble{true, 1.0};
    car.reversing = 1;  // stopping from reverse: the throttle brakes
    // The backwards motion has to be set in three places that agree: the reverse state, the
    // negative forward speed and a drift angle of 512, which points the travel backwards.
    car.forwardSpeed.value = -0.17;
    car.car_wheelAngle = 512;
    sim_step(*w, car, kThrottle);
    // Losing 0.17 m/s within 5 ms would take 34 m/s^2, far more than 1 g. The exact zeros
    // therefore check that a braked car is held at rest instead of being pushed through zero into
    // forward motion.
    EXPECT_EQ(car.forwardSpeed.value, 0);
    EXPECT_EQ(car.car_speed2, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(car.wheelEngine[std::size_t(kWheelSpin + i)], 0);
}

TEST(IntegrateWheels, InTheAirEngineAndWheelsSpinButTheCarKeepsItsVelocity) {
    PhysConfig phys;
    phys.sim = true;
    auto w = tyre_world(phys);
    CarState car = rolling_car(8000);
    sim_step(*w, car, kThrottle);
    // A surface sum of 0 means that no wheel touches the ground. The sub-step before it ran on the
    // road to start the wheel state, and the engine speed to beat is read only after that.
    car.car_sumSurfAllWheels = 0;
    car.yawRate = OptDouble{true, 0.2};
    const double engine = car.wheelEngine[kEngineSpin];
    const double speed = car.car_speed2;
    sim_step(*w, car, kThrottle);
    EXPECT_GT(car.wheelEngine[kEngineSpin], engine) << "the free wheels let the engine rev";
    EXPECT_NEAR(car.car_speed2, speed, 1e-9);
    // In the air the yaw rate loses 2 % per 20 Hz frame, so a tenth of a frame takes 0.2 to about
    // 0.1996.
    EXPECT_EQ(car.yawRate.value, 0.2 * det_pow(0.98, 0.1));
}

TEST(IntegrateWheels, AWheelStateSizeBeyondTheStateClearsOnlyTheState) {
    PhysConfig phys;
    phys.sim = true;
    phys.simP.N = 1e6;
    auto w = tyre_world(phys);
    CarState car = rolling_car(3000);
    // Two values outside the wheel state serve as a witness: the clearing must stop at 48 entries
    // and leave this vector its size.
    car.bikeStateVector = {1.0, 2.0};
    sim_step(*w, car, kThrottle);
    EXPECT_EQ(car.wheelSpinState, 2);
    EXPECT_EQ(car.wheelStateSize, 48);
    EXPECT_EQ(car.bikeStateVector.size(), 2u);
    EXPECT_TRUE(std::isfinite(car.car_speed2));
}

TEST(IntegrateWheels, TheLimiterTimerShowsTheRevLimit) {
    PhysConfig phys;
    phys.sim = true;
    auto w = tyre_world(phys);
    CarState car = rolling_car(2000);
    sim_step(*w, car, kThrottle);
    // Set after the first sub-step, because starting the wheel state would replace it. The open
    // clutch and the running gear change keep the slower wheels from pulling the engine below its
    // limit before the limiter sees 7000 rpm.
    car.wheelEngine[kEngineSpin] = 7000 / kRpmPerRadPerSecond;
    car.wheelEngine[kClutchEngage] = 0;
    car.car_changing_gear = 1;
    sim_step(*w, car, kThrottle);
    EXPECT_GE(car.car_engineLimiterTimer, 2);
}

}  // namespace

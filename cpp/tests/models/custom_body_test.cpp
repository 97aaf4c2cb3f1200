// Custom vehicle bodies: the support polygon and static shares, the roll-over
// (edge choice, tip, landing, settling, rolling over), the spread of the
// classic record's wheels onto the body's, and the custom-body physics on N
// wheels (drive and brake weights, handbrake wheels, soft ground, the frozen
// start).
#include <cmath>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "records/car_spec.hpp"
#include "rivlox/det_math.hpp"
#include "scene/body_support.hpp"
#include "tyre_world_fixture.hpp"
#include "vehicle/car_models.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;
using namespace tyre_test;

// Builds a wheel from metres, with `lon` forwards and `lat` to the left. World-unit x grows to the
// right, hence the minus sign: a wheel at (1, 0.5) gets z 1049.87 and x -524.93. By default a
// wheel is braked, but neither driven, steered nor on the handbrake.
VehicleWheel wheel(double lon, double lat, double drive = 0, double brake = 1, bool steer = false, bool hb = false) {
    VehicleWheel w;
    w.lon = lon;
    w.lat = lat;
    w.x = -lat * 1049.8687664041995;
    w.z = lon * 1049.8687664041995;
    w.drive = drive;
    w.brake = brake;
    w.steer = steer ? 1 : 0;
    w.hb = hb ? 1 : 0;
    return w;
}

// A four-wheel box 2 m long and 1 m wide, its centre of gravity 0.8 m up.
VehicleDef box_body() {
    VehicleDef b;
    b.N = 4;
    // The order runs round the box: front left, front right, rear right, rear left. The tests rely
    // on it when they take wheels 0 and 3 as the left side and 0 and 1 as the front.
    b.wheels = {wheel(1, 0.5, 0, 1, true), wheel(1, -0.5, 0, 1, true), wheel(-1, -0.5, 1), wheel(-1, 0.5, 1)};
    b.slots = {0, 1, 2, 3};
    b.L = 2;
    b.gyr = 1;
    b.kg = 800;
    b.mu = 1;
    b.h = 0.8;
    b.scale = 16.4;
    return b;
}

// Six wheels in three axles; the rear two carry the handbrake.
VehicleDef six_wheel_body() {
    VehicleDef b = box_body();
    b.N = 6;
    b.wheels = {wheel(1.5, 0.5, 0, 1, true), wheel(1.5, -0.5, 0, 1, true),        wheel(0, 0.5, 1),
                wheel(0, -0.5, 1),           wheel(-1.5, 0.5, 1, 1, false, true), wheel(-1.5, -0.5, 1, 1, false, true)};
    // Entry k names the body wheel that record wheel k stands for. Record wheels 2 and 3 are rear
    // right and rear left, so they map to body wheels 5 and 4; the middle axle is named by no
    // entry.
    b.slots = {0, 1, 5, 4};
    return b;
}

TEST(BodySupport, ARectangleHasItsFourSidesOnceAndEqualShares) {
    const BodySupport s = build_body_support(box_body());
    ASSERT_TRUE(s.built);
    // An exact count is required before the loops below index the edges.
    ASSERT_EQ(s.edgeCount, 4);
    for (int k = 0; k < 4; ++k) {
        const SupportEdge& e = s.edges[std::size_t(k)];
        // Outward normals: d is the half length along lon, the half width along lat.
        EXPECT_DOUBLE_EQ(e.d, std::fabs(e.nx) > 0.5 ? 1.0 : 0.5) << "edge " << k;
        // An edge found once from i to j and again from j to i would be the same side twice, so
        // each pair is compared in reverse.
        for (int m = k + 1; m < 4; ++m)
            EXPECT_FALSE(e.i == s.edges[std::size_t(m)].j && e.j == s.edges[std::size_t(m)].i);
    }
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(s.loadShares[std::size_t(k)], 0.25);
}

TEST(BodySupport, DuplicateWheelsMakeNoEdgeAndATrikeSharesByItsGeometry) {
    VehicleDef dup = box_body();
    dup.N = 5;
    dup.wheels.push_back(wheel(1, 0.5));  // on top of wheel 0
    const BodySupport s = build_body_support(dup);
    // Wheels 0 and 4 share one point, so an edge between them would have no length and no
    // direction for a normal.
    for (int k = 0; k < s.edgeCount; ++k) {
        const SupportEdge& e = s.edges[std::size_t(k)];
        EXPECT_FALSE((e.i == 0 && e.j == 4) || (e.i == 4 && e.j == 0));
    }

    // Three wheels: the shares are the barycentric weights of the body's origin.
    VehicleDef trike = box_body();
    trike.N = 3;
    trike.wheels = {wheel(1.0, 0, 0, 1, true), wheel(-0.8, 0.6, 1), wheel(-0.8, -0.6, 1)};
    const BodySupport t = build_body_support(trike);
    EXPECT_EQ(t.edgeCount, 3);
    // The shares balance about the origin: the front wheel is 1.0 m ahead and the rear pair 0.8 m
    // behind, so the front carries 0.8 / 1.8, about 0.444, and each rear wheel half of the
    // remaining 0.556.
    EXPECT_NEAR(t.loadShares[0], 0.8 / 1.8, 1e-15);
    EXPECT_NEAR(t.loadShares[1], 0.5 / 1.8, 1e-15);
    EXPECT_NEAR(t.loadShares[2], 0.5 / 1.8, 1e-15);
}

TEST(FitPlaneLeastSquares, NoPointsWriteNothing) {
    double values[1] = {7};
    // With a count of 0 neither the null pointer may be read nor the output written; the 7 shows
    // that it was left alone.
    fit_plane_least_squares(nullptr, 0, 0, 0, values);
    EXPECT_EQ(values[0], 7);
}

// Keeps one car's tipping state from step to step, so a test can build up a tip, change the angle
// or rate by hand and go on from there.
struct Tipping {
    std::unique_ptr<World> w = tyre_world();
    CarState car = rolling_car(0);
    VehicleDef body = box_body();
    double loads[8] = {};

    // The accelerations are in m/s^2, forwards and to the left, so a right turn has a negative
    // `lat`. The load moves the opposite way.
    void step(double lon, double lat, bool airborne = false, double dt = 0.005) {
        double a[2] = {lon, lat};
        update_body_tipping(*w, car, body, a, dt, airborne, loads);
    }
};

TEST(BodyTipping, AtRestNoEdgeIsChosenAndTheLoadsFollowThePlane) {
    Tipping t;
    t.step(0, 0);
    EXPECT_TRUE(t.car.tipInit);
    EXPECT_EQ(t.car.tipEdge, -1);
    EXPECT_EQ(t.car.tipContactState, 1);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(t.loads[k], 0.25);

    // Braking moves the load forwards without tipping the box.
    t.step(-4, 0);
    // At 4 m/s^2 the load point moves forward by 0.8 x 4 / 9.81, about 0.33 m, well inside the
    // front edge at 1 m.
    EXPECT_EQ(t.car.tipEdge, -1);
    EXPECT_GT(t.loads[0] + t.loads[1], t.loads[2] + t.loads[3]);
}

TEST(BodyTipping, AHardTurnTipsTheBodyOntoOneSideAndRollsItOver) {
    Tipping t;
    // Turning right at 1 g: the load point passes the outer, left edge (0.8 m
    // up, 0.5 m out).
    t.step(0, -9.81);
    // At 1 g the load point moves 0.8 m sideways, past the edge at 0.5 m. The box would start to
    // tip at 0.5 / 0.8, or 0.625 g.
    ASSERT_GE(t.car.tipEdge, 0);
    EXPECT_GT(t.car.tipAngle, 0);
    EXPECT_EQ(t.car.tipContactState, 2);
    EXPECT_EQ(t.car.tipLiftCount, 4);
    // All load on the two left wheels (0 and 3); the right ones lift.
    EXPECT_DOUBLE_EQ(t.loads[0] + t.loads[3], 1.0);
    EXPECT_EQ(t.loads[1], 0);
    EXPECT_GT(t.car.tipLift[1], 0);
    EXPECT_EQ(t.car.tipLift[0], 0);

    // The cap of 400 steps of 0.005 s allows 2 s for the roll and keeps a body that never goes
    // over from looping forever.
    for (int i = 0; i < 400 && !t.car.tipOver.set; ++i) t.step(0, -9.81);
    ASSERT_TRUE(t.car.tipOver.set);
    EXPECT_EQ(t.car.tipOver.value, 1.0);
    // The centre of gravity stands above the edge at atan2(0.5, 0.8), about 0.559 rad. The
    // roll-over is reported only 0.35 rad beyond that balance point, at about 0.909 rad or 52
    // degrees.
    EXPECT_GT(t.car.tipAngle, det_atan2(0.5, 0.8) + 0.35);
}

TEST(BodyTipping, ALandingFasterThanHalfARadianASecondIsHard) {
    Tipping t;
    t.step(0, -9.81);
    // The body is placed just above the ground and falling: at 2 rad/s a step of 0.005 s covers
    // 0.01 rad, ten times the angle left, so the landing falls within the next step.
    t.car.tipAngle = 0.001;
    t.car.tipRate = -2;
    // Cleared so that the bit found below can only come from the landing step.
    t.w->stepEventBits = 0;
    t.step(0, 0);
    EXPECT_EQ(t.car.tipEdge, -1);
    EXPECT_EQ(t.car.tipAngle, 0);
    EXPECT_NE(t.w->stepEventBits & 0x20, 0);
    EXPECT_EQ(js_to_uint32(t.car.field_CF) & 0x20, 0x20u);

    // A soft landing raises nothing.
    Tipping soft;
    soft.step(0, -9.81);
    soft.car.tipAngle = 0.001;
    soft.car.tipRate = -0.2;
    soft.step(0, 0);
    EXPECT_EQ(soft.w->stepEventBits & 0x20, 0);
}

TEST(BodyTipping, InTheAirTheBodySettlesAtTwoRadiansASecond) {
    Tipping t;
    t.step(0, -9.81);
    t.car.tipAngle = 0.05;
    t.step(0, -9.81, true, 0.01);
    // Two radians a second for 0.01 s take 0.02 off the 0.05. The sideways acceleration is still 1
    // g, but it has no effect in the air.
    EXPECT_DOUBLE_EQ(t.car.tipAngle, 0.03);
    t.step(0, -9.81, true, 0.1);
    // This step could take off 0.2 rad with only 0.03 left; the angle stops at 0 and doesn't swing
    // past.
    EXPECT_EQ(t.car.tipAngle, 0);
    EXPECT_EQ(t.car.tipRate, 0);
    EXPECT_EQ(t.car.tipEdge, -1);
}

TEST(ApplyCustomBody, TheRecordWheelsSpreadOntoTheBodyBySlot) {
    auto w = tyre_world();
    VehicleDef trike = box_body();
    trike.N = 3;
    trike.wheels = {wheel(1.2, 0, 0, 1, true), wheel(-0.6, 0.6, 1), wheel(-0.6, -0.6, 1)};
    // Body wheel 0 is named by record wheels 0 and 1, and the first of them wins.
    trike.slots = {0, 0, 2, 1};
    w->customBodies["ZUBR"] = trike;
    CarState car = rolling_car(0);
    car.wheelWord84 = {10, 11, 12, 13};
    car.wheelSurface = {1, 2, 3, 4};
    car.wheelVec116 = {Vec3{1, 0, 0}, Vec3{2, 0, 0}, Vec3{3, 0, 0}, Vec3{4, 0, 0}};
    car.wheelContactState = 2;
    car.wheelContact = {0.5, 0.5, 0.5, 0.5};
    apply_custom_body(*w, car);
    EXPECT_EQ(car.wheelArrayCounts[1], 3);
    EXPECT_EQ(car.wheelCount, 3);
    // Body wheel 0 takes record wheel 0, 1 takes record wheel 3, 2 takes 2.
    EXPECT_EQ(car.wheelWord84[0], 10);
    EXPECT_EQ(car.wheelWord84[1], 13);
    EXPECT_EQ(car.wheelWord84[2], 12);
    EXPECT_EQ(car.wheelSurface[1], 4);
    EXPECT_EQ(car.wheelVec116[1].x, 4);
    EXPECT_EQ(car.wheelContactCount, 3);
    // The contact values of 0.5 set above belong to the old wheel layout, so the change of count
    // resets them to 1.0.
    EXPECT_EQ(car.wheelContact[0], 1.0);

    // Applied again with the same count nothing moves; a wheel no slot names takes record wheel 0.
    apply_custom_body(*w, car);
    // The arrays are already in body order after the first call. Spreading them a second time
    // would read body wheels as record wheels and mix up the values, so an unchanged count must
    // leave them as they are.
    EXPECT_EQ(car.wheelWord84[1], 13);
    VehicleDef orphan = box_body();
    orphan.slots = {1, 1, 2, 3};
    w->customBodies["ZUBR"] = orphan;
    CarState fresh = rolling_car(0);
    fresh.wheelWord84 = {10, 11, 12, 13};
    // A stored count other than the body's 4 makes the spread run; with equal counts the values
    // would stay where they are.
    fresh.wheelArrayCounts[1] = 3;
    apply_custom_body(*w, fresh);
    EXPECT_EQ(fresh.wheelWord84[0], 10);
    // Entries 0 and 1 both name body wheel 1, and the first gives it the value of record wheel 0.
    EXPECT_EQ(fresh.wheelWord84[1], 10);
}

// The custom-body physics, one sub-step of 1/10 frame.
struct BodyCar {
    std::unique_ptr<World> w;
    CarState car;

    // The body and its support are registered before apply_custom_body looks them up. The surfaces
    // are set last, since the spread rearranges the per-wheel arrays and must not overwrite them.
    BodyCar(const VehicleDef& body, double speed, const PhysConfig& phys = PhysConfig{})
        : w(tyre_world(phys)), car(rolling_car(speed)) {
        w->customBodies["ZUBR"] = body;
        w->customBodies["ZUBR"].support = build_body_support(body);
        car.customBody = true;
        apply_custom_body(*w, car);
        for (int k = 0; k < body.N; ++k) car.wheelSurface[std::size_t(k)] = kRoad;
    }
    // `oldSpeed2` is the speed before the engine acted. A test sets car_speed2 higher than this to
    // stand for the engine's gain: 6040 against 6000 is a gain of 40.
    void step(double oldSpeed2, int inputBits) {
        SubStepContext ctx = world_step_test::player_sub_step(*w, car, 0.1, 20, inputBits);
        ctx.speed0 = oldSpeed2;
        update_custom_vehicle(ctx);
    }
};

TEST(CustomVehicle, WithoutDriveWeightsTheThrottleDrivesNothing) {
    VehicleDef body = box_body();
    for (VehicleWheel& wh : body.wheels) wh.drive = 0;
    BodyCar c(body, 6000);
    c.car.car_speed2 = 6000 + 40;
    c.step(6000, 1);
    // The bound is one-sided, since without drive the car may slow down but must not be pushed.
    EXPECT_LE(c.car.longG, 1e-12);

    BodyCar driven(box_body(), 6000);
    driven.car.car_speed2 = 6000 + 40;
    driven.step(6000, 1);
    EXPECT_GT(driven.car.longG, 0.1);
    EXPECT_EQ(driven.car.loadShareCount, 4);
    EXPECT_EQ(driven.car.loadShareState, 2);
}

TEST(CustomVehicle, OnlyTheHandbrakeWheelsDragAtAThirdOfTheirGrip) {
    BodyCar c(six_wheel_body(), 6000);
    c.car.handbrake = 1;
    c.step(6000, 0);
    // The two handbrake wheels brake with 0.35 of their friction, itself cut to 0.35.
    EXPECT_LT(c.car.longG, -0.01);
    // The same car without the handbrake is the control: coasting gives no acceleration, so the
    // drag above comes from the handbrake alone.
    BodyCar free(six_wheel_body(), 6000);
    free.step(6000, 0);
    EXPECT_NEAR(free.car.longG, 0, 1e-12);
    const double share = c.car.loadShares[4] + c.car.loadShares[5];
    // The factor 0.35 enters twice, once for the reduced friction and once for the braking share,
    // which makes 0.1225 of the load on wheels 4 and 5. The tolerance is 20 percent of that.
    EXPECT_NEAR(c.car.longG, -0.35 * 0.35 * share * 1.0, 0.35 * 0.35 * share * 0.2);
}

TEST(CustomVehicle, SoftGroundUsesTheFourWheelDragWhateverTheWheelCount) {
    BodyCar c(six_wheel_body(), 8000);
    for (int k = 0; k < 6; ++k) c.car.wheelSurface[std::size_t(k)] = kGrass;
    BodyCar road(six_wheel_body(), 8000);
    c.step(8000, 0);
    road.step(8000, 0);
    // Dividing by the road car's speed cancels what both cars lose alike and leaves the drag of
    // the grass. That is 0.98 for a full frame and 0.98^0.1, about 0.998, for this tenth of one,
    // with six wheels on the grass as with four.
    EXPECT_NEAR(c.car.car_speed2 / road.car.car_speed2, quick_pow(1 - 1.0 / 50, 0.1), 1e-12);
}

TEST(CustomVehicle, TheFrozenStartRestsTheBodyButLeavesTheWheelState) {
    BodyCar c(box_body(), 5000);
    // A zero here puts the world into the frozen start, in which the sub-step holds the car still.
    ds_set(c.w->memory, ds::kFloatWorld, 0);
    c.car.tipAngle = 0.3;
    c.car.tipEdge = 2;
    c.car.tipContactState = 2;
    c.car.wheelSpinState = 2;
    c.car.wheelEngine[kWheelSpin] = 12;
    c.step(5000, 1);
    EXPECT_EQ(c.car.car_speed2, 0);
    EXPECT_EQ(c.car.tipAngle, 0);
    EXPECT_EQ(c.car.tipEdge, -1);
    EXPECT_EQ(c.car.tipContactState, 1);
    // The wheel spin survives the freeze, unlike the speed and the tip state, which return to
    // their rest values.
    EXPECT_EQ(c.car.wheelEngine[kWheelSpin], 12);
}

TEST(CustomVehicle, ZeroWheelbaseYawRadiusAndWheelCountNeverDivideByZero) {
    VehicleDef body = box_body();
    body.L = 0;
    body.gyr = 0;
    BodyCar c(body, 6000);
    c.car.car_steeringAngle = -120;
    c.step(6000, 1);
    EXPECT_TRUE(std::isfinite(c.car.yawRate.value));
    // A finite yaw rate alone could also mean that the turn was dropped, so it must differ from 0
    // too.
    EXPECT_NE(c.car.yawRate.value, 0) << "the body still turns";

    VehicleDef none = box_body();
    // The count and the wheel list are emptied together. With no wheels, averages and shares over
    // the wheels have nothing to divide by, and the speed must still stay finite.
    none.N = 0;
    none.wheels.clear();
    BodyCar n(none, 6000);
    for (double& s : n.car.wheelSurface) s = kGrass;
    n.step(6000, 1);
    EXPECT_TRUE(std::isfinite(n.car.car_speed2));
}

}  // namespace

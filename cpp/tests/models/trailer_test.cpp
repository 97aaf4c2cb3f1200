// The trailer's mass properties, its body points, its attaching on the hitch
// and the ground probe's frame of a sub-step (gravity, re-attaching, the
// classic data left as found), on a fixture World.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "math/mat3_solve.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"
#include "support/world_step_fixture.hpp"
#include "trailer/trailer_body.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only the load varies between the tests that use this. The trailer itself is left unplaced, so a
// test that needs it on the hitch must run attach_trailer or a ground probe first.
CarState car_with_load(OptDouble load) {
    CarState car;
    car.carId = "ZUBR";
    car.hasTrailer = true;
    car.trailerLoad = load;
    return car;
}

double distance(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(TrailerMass, AnEmptyTrailerWeighs150KgWithItsCentre640UpAnd2960Back) {
    struct Case {
        OptDouble load;
        double mass;
    };
    // None, NaN, zero and negative loads are an empty trailer; a load above 50 t counts as 50 t.
    const Case cases[] = {{{false, 0.0}, 150},     {{true, kNaN}, 150},  {{true, 0.0}, 150},
                          {{true, -500.0}, 150},   {{true, 800.0}, 950}, {{true, 60000.0}, 50150},
                          {{true, 50000.0}, 50150}};
    for (const Case& c : cases) {
        const TrailerMass m = trailer_mass_properties(car_with_load(c.load));
        // The mass is 150 kg plus the load held to 0..50000: a load of 800 gives 950, and 60000
        // gives 50000 + 150 = 50150.
        EXPECT_EQ(m.mass, c.mass) << c.load.value;
        EXPECT_EQ(m.centre.x, 0);
        EXPECT_EQ(m.centre.z, -2960);
        EXPECT_GT(m.inertia.x, 0);
        EXPECT_GT(m.inertia.y, 0);
        EXPECT_GT(m.inertia.z, 0);
    }
    const TrailerMass empty = trailer_mass_properties(car_with_load({true, 0.0}));
    EXPECT_EQ(empty.centre.y, 640);
    // The empty box of 32.5 x 12 units: h = 12 x 0.06096.
    const double h = 12 * 0.06096;
    // Solid box about its pitch axis: mass x (height² + length²) / 12, here (0.5351 + 14.2848) x
    // 12.5, about 185.2. The comparison is exact, so merely regrouping the arithmetic on either
    // side can fail it in the last bit.
    EXPECT_EQ(empty.inertia.x, (h * h + 14.2847714304) * 150 / 12);
    // The yaw axis takes width in place of height: 18.2099248704 is 14.2847714304 plus (32.5 x
    // 0.06096)² = 3.92515344.
    EXPECT_EQ(empty.inertia.y, 150 * 18.2099248704 / 12);
    // Beyond the cap the cargo changes nothing.
    const TrailerMass capped = trailer_mass_properties(car_with_load({true, 60000.0}));
    // Comparing mass alone would miss an uncapped load still feeding the centre or the inertia, so
    // both are compared between 60 t and 50 t.
    const TrailerMass full = trailer_mass_properties(car_with_load({true, 50000.0}));
    EXPECT_EQ(capped.centre.y, full.centre.y);
    EXPECT_EQ(capped.inertia.x, full.inertia.x);
}

TEST(TrailerMass, BodyPointsAreTheBoxCornersByTheirBitsAndTheFloorPoint) {
    const Vec3 c{0, 640, -2960};
    const Vec3 at{1000, 2000, 3000};
    const Quat identity{1, 0, 0, 0};
    struct Case {
        int index;
        Vec3 local;  // game units
    };
    // Bit 0 of the index picks the side in x, bit 1 the far end (z -75 instead of -25) and bit 2
    // the top (y 20 instead of 8). Indices 8 and 11 ignore their bits and give the same floor
    // point.
    const Case cases[] = {{0, {-16.25, 8, -25}}, {1, {16.25, 8, -25}}, {2, {-16.25, 8, -75}}, {4, {-16.25, 20, -25}},
                          {7, {16.25, 20, -75}}, {8, {0, 6, -12.5}},   {11, {0, 6, -12.5}}};
    // A position is that of the mass centre, so a point is position + local x 64 - centre. Index 7
    // lands at 1000 + 1040 = 2040, 2000 + 1280 - 640 = 2640 and 3000 - 4800 + 2960 = 1160. These
    // products are exact in binary, hence no tolerance.
    for (const Case& k : cases) {
        const Vec3 p = trailer_box_point(k.index, at, identity, c);
        EXPECT_EQ(p.x, 1000 + k.local.x * 64 - c.x) << k.index;
        EXPECT_EQ(p.y, 2000 + k.local.y * 64 - c.y) << k.index;
        EXPECT_EQ(p.z, 3000 + k.local.z * 64 - c.z) << k.index;
    }
}

TEST(TrailerMass, TheHitchSystemSolvesAndASingularOneGivesZero) {
    // The rows sum to 3, 5 and 5, so the solution is (1, 1, 1). The matrix is symmetric, so the
    // result is the same whether it is read by rows or by columns.
    const double k[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
    const Vec3 x = mat3_solve(k, Vec3{3, 5, 5});
    EXPECT_NEAR(x.x, 1, 1e-12);
    EXPECT_NEAR(x.y, 1, 1e-12);
    EXPECT_NEAR(x.z, 1, 1e-12);
    // The second row is twice the first, so the determinant is 0.
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    const double tiny[9] = {1e-11, 0, 0, 0, 1e-11, 0, 0, 0, 1e-11};  // det 1e-33
    // A NaN determinant compares false with everything, so a plain "too small" check would let it
    // through; it has to end in zeros as well.
    const double nan[9] = {kNaN, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const double* m : {singular, tiny, nan}) {
        const Vec3 z = mat3_solve(m, Vec3{1, 1, 1});
        EXPECT_EQ(z.x, 0);
        EXPECT_EQ(z.y, 0);
        EXPECT_EQ(z.z, 0);
    }
}

// The hitch point of the attached trailer in the world.
Vec3 trailer_hitch(const CarState& car) {
    // The trailer's position refers to its mass centre, so the hitch can only be found with the
    // centre that belongs to this car's load.
    const TrailerMass m = trailer_mass_properties(car);
    return body_point_to_world(Vec3{0, kTrailerHitchHeight, 0}, car.trailerPos, car.trailerRot, m.centre);
}

TEST(TrailerAttach, TheTrailerHangsOnTheHitchTurnedByItsYawOffsetHeldTo135) {
    auto w = world_step_test::zero_world();
    const Vec3 H{5000, 700, 9000};
    const Quat tow = quat_from_car_angles(128, 0, 0);  // an eighth of a turn
    struct Case {
        double angle;
        double yaw;  // expected offset
    };
    const Case cases[] = {{0.0, 0.0}, {0.5, 0.5}, {2.0, 1.35}, {-2.0, -1.35}, {kNaN, 0.0}};
    for (const Case& c : cases) {
        CarState car = car_with_load({true, 200.0});
        car.trailerAngle = c.angle;
        // Set beforehand so that the check below shows attaching clears the wheel contact.
        car.trailerWheelDown = {true, true};
        attach_trailer(*w, car, H, tow, Vec3{1, 2, 3}, Vec3{0, 0.5, 0});
        EXPECT_TRUE(car.trailerJointActive);
        EXPECT_LT(distance(trailer_hitch(car), H), 1e-9) << c.angle;
        EXPECT_FALSE(car.trailerWheelDown[0]);
        // A spin about the y axis adds no vertical velocity at any offset from the hitch, so y
        // stays exactly 2.
        EXPECT_EQ(car.trailerVel.y, 2);
        EXPECT_EQ(car.trailerAngVel.y, 0.5);
        // The trailer's forward axis, turned from the car's about the up axis.
        const Vec3 fc = quat_rotate(tow, Vec3{0, 0, 1});
        const Vec3 ft = quat_rotate(car.trailerRot, Vec3{0, 0, 1});
        // Rounding can push the dot product of two unit vectors just above 1, where acos gives
        // NaN; the min prevents that for the zero offsets. acos yields only the size of the angle,
        // hence fabs on the expected yaw.
        EXPECT_NEAR(std::acos(std::min(1.0, fc.x * ft.x + fc.y * ft.y + fc.z * ft.z)), std::fabs(c.yaw), 1e-6)
            << c.angle;
        // The probe cells start at the trailer's own position in whole game units, rounded down: x
        // is checked for the first wheel, z for the second.
        EXPECT_EQ(car.trailerProbeCell[0][0], std::floor(car.trailerPos.x / 64));
        EXPECT_EQ(car.trailerProbeCell[1][2], std::floor(car.trailerPos.z / 64));
    }
}

// A World with the frame-rate byte and gravity words of a start, and a car on it.
struct ProbeFixture {
    std::unique_ptr<World> w = world_step_test::zero_world();
    CarState car = car_with_load({true, 300.0});

    ProbeFixture() {
        w->phys.trl = 300;
        w->phys.trl6 = true;
        ds_set(w->memory, ds::kFloatWorld, 1);
        car.carPosition = {640000, 1000, 640000};
        // A quarter turn (1024 units make a full one), so an offset along the car's z shows up
        // along the world's x and a missed rotation would displace the hitch.
        car.carAngles = {256, 0, 0};
    }
    void probe(bool chassis = false) { trailer_ground_probe(*w, car, kPlayerSimBlock, 0.001, chassis); }
    // Works out the hitch from the car alone, as a reference for the trailer's side. It reads the
    // mass centre from the tow state, so call it after a probe.
    Vec3 car_hitch() const {
        const HitchPoint hp = rear_hitch_point(*w, car, w->tow.massCentre);
        const Quat q = quat_from_car_angles(car.carAngles[0], car.carAngles[1], car.carAngles[2]);
        const Vec3 r = quat_rotate(q, Vec3{hp.point[0] * 64, hp.point[1] * 64, hp.point[2] * 64});
        return Vec3{car.carPosition[0] + r.x, car.carPosition[1] + r.y, car.carPosition[2] + r.z};
    }
};

TEST(TrailerProbe, TheFirstProbeAttachesAndSetsUpTheSubStep) {
    ProbeFixture f;
    // Stale values from an earlier sub-step, which the probe must reset to zero.
    f.w->tow.timeDone = 0.5;
    f.w->tow.hitchLift = 3;
    f.probe(true);
    EXPECT_TRUE(f.car.trailerJointActive);
    EXPECT_EQ(f.w->tow.probeValid, 1);
    EXPECT_EQ(f.w->tow.timeDone, 0);
    EXPECT_EQ(f.w->tow.subStepTime, 0.001);
    EXPECT_EQ(f.w->tow.hitchLift, 0);
    EXPECT_EQ(f.w->tow.chassisSubStep, 1);
    EXPECT_EQ(f.w->tow.towPosition.x, 640000);
    EXPECT_LT(distance(trailer_hitch(f.car), f.car_hitch()), 1e-9);
}

TEST(TrailerProbe, AHitchGapOf3149Point6062992125985UnitsReattaches) {
    // Just inside 3 m the trailer stays where it is; from 3 m on, or with
    // a state that is not finite it is put back on the hitch.
    struct Case {
        double gap;
        bool reattached;
    };
    // The limit is 3 m x 1049.8687664 units per metre = 3149.6062992..., so the first two gaps lie
    // just either side of it.
    const Case cases[] = {{3149.6062, false}, {3149.6063, true}, {5000, true}};
    for (const Case& c : cases) {
        ProbeFixture f;
        f.probe();
        // The first probe left no gap, so this shift is the whole distance between the two hitch
        // points.
        f.car.trailerPos.x += c.gap;
        const Vec3 moved = f.car.trailerPos;
        f.probe();
        EXPECT_EQ(f.car.trailerPos.x == moved.x, !c.reattached) << c.gap;
    }
    for (const double bad : {kNaN, std::numeric_limits<double>::infinity()}) {
        ProbeFixture f;
        f.probe();
        // The position stays good and the gap zero, so only the check for finite values can cause
        // the re-attaching here.
        f.car.trailerAngVel.z = bad;
        f.probe();
        EXPECT_EQ(f.car.trailerAngVel.z, 0);
        EXPECT_LT(distance(trailer_hitch(f.car), f.car_hitch()), 1e-9);
    }
}

TEST(TrailerProbe, GravityComesFromTheSettingOrTheClassicWordsAndFallsBackTo686) {
    struct Case {
        double grav;
        std::int16_t word;  // each of the four gravity words
        std::uint8_t fps;
        double gravity;
        double grip;
    };
    // Four words of w at 20 frames per second: w x 400 / 1049.87 m/s^2.
    const Case cases[] = {{12.0, 0, 20, 12.0, 12.0},
                          {0.0, 10, 20, 10 * 400 / kTrailerUnitsPerMetre, 9.81},
                          {0.0, 10, 10, 10 * 200 / kTrailerUnitsPerMetre, 9.81},
                          {0.0, 1, 20, 6.86, 9.81},  // 0.38 m/s^2: too weak
                          {0.0, -10, 20, 6.86, 9.81}};
    // The factor follows the frame rate in proportion, not squared: 10 x 400 / 1049.87 is 3.81
    // m/s² at 20 frames per second, 10 x 200 / 1049.87 is 1.91 at 10. The grip gravity ignores the
    // words and is 9.81 unless the setting is given.
    for (const Case& c : cases) {
        ProbeFixture f;
        f.w->phys.grav = c.grav;
        for (int k = 0; k < 4; ++k) ds_set(f.w->memory, ds::kGravityWords[k], c.word);
        ds_set(f.w->memory, ds::kFramesPerSecond, std::uint16_t(c.fps));
        f.probe();
        EXPECT_DOUBLE_EQ(f.w->tow.gravity, c.gravity) << c.word;
        EXPECT_EQ(f.w->tow.gripGravity, c.grip) << c.word;
    }
}

TEST(TrailerProbe, TheProbesLeaveTheClassicDataAsTheyFoundIt) {
    auto start = world_step_test::sample_start("VELKA", "ZUBR");
    world_step_test::place_player(start, 12000, 8, 12000, 0, 0);
    PhysConfig phys;
    phys.trl = 300;
    phys.trl6 = true;
    World w(start.data(), start.size(), phys);
    CarState car = car_with_load({true, 300.0});
    car.carPosition = {12000 * 64.0, 8 * 64.0, 12000 * 64.0};
    // Marks in the variables the classic surface query writes.
    ds_set(w.memory, ds::kSurfaceCode, std::int16_t(-77));
    ds_set(w.memory, ds::kGroundHeight, std::int16_t(1234));
    ds_set(w.memory, ds::kEdgeIndex, std::uint16_t(0x5555));
    // Copied after the marks are written, so the comparison of the whole image catches a query
    // that overwrites them without restoring them.
    const Image before = w.memory;
    trailer_ground_probe(w, car, kPlayerSimBlock, 0.001, false);
    EXPECT_TRUE(w.memory == before);
}

TEST(TrailerProbe, TheTowingCarsCentreOfMassLiesOnItsWheelbase) {
    auto w = world_step_test::zero_world();
    // Front axle at z 1400, rear at -1400 (fine units / 64 = game units x 2).
    const int z[4] = {1400, 1400, -1400, -1400};
    for (int k = 0; k < 4; ++k) world_step_test::block_put(*w, sim_block::kWheels[k][point3::kZ], z[k]);
    CarState car;
    car.carId = "ZUBR";
    const std::array<double, 2> cm = tow_mass_centre(*w, car, kPlayerSimBlock);
    // The wheelbase is 1400 + 1400 = 2800, and at 128 per game unit that makes 21.875, the bound
    // on either side of the car's origin.
    EXPECT_LT(cm[0], 2800.0 / 128);
    EXPECT_GT(cm[0], -2800.0 / 128);
    EXPECT_EQ(cm[1], 0);
}

}  // namespace

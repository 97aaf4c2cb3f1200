// The simple trailer: its frame on the car's hitch, its two sprung wheels on
// the classic surface (none under them: compression -1, no load), the stops
// of pitch and roll and the reset of a state that ran away.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "support/world_step_fixture.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kG[2] = {0, 0};

CarState towing_car(double x, double y, double z) {
    CarState car;
    car.carId = "ZUBR";
    car.hasTrailer = true;
    car.trailerLoad = OptDouble{true, 400.0};
    car.carPosition = {x, y, z};
    return car;
}

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(TrailerPose, TheFrameSitsOnTheHitchTurnedByTheTrailerAngle) {
    auto w = world_step_test::zero_world();
    CarState car = towing_car(6400, 640, 12800);
    const Vec3 position{6400, 640, 12800};
    const TrailerFrame straight = trailer_pose(*w, car, position, kIdentity, kG);
    // The hitch 4 units behind the default tail at -55, 2 up, on the centre line.
    EXPECT_EQ(straight.hitch.x, 100);
    EXPECT_EQ(straight.hitch.y, 12);
    EXPECT_EQ(straight.hitch.z, 200 - 59);
    EXPECT_NEAR(straight.forward.z, 1, 1e-15);
    EXPECT_NEAR(straight.up.y, 1, 1e-15);
    EXPECT_NEAR(straight.side.x, 1, 1e-15);

    car.trailerAngle = 3.141592653589793 / 2;
    const TrailerFrame turned = trailer_pose(*w, car, position, kIdentity, kG);
    EXPECT_NEAR(turned.forward.x, -1, 1e-12);
    EXPECT_NEAR(turned.forward.z, 0, 1e-12);

    // Any pitch and roll keep the frame orthonormal; NaN angles count as level.
    const double angles[][3] = {{0.3, 0.4, -0.2}, {-1.2, -0.6, 1.4}, {2.5, 0.1, 0.9}, {0, kNaN, kNaN}};
    for (const auto& a : angles) {
        car.trailerAngle = a[0];
        car.trailerPitch = a[1];
        car.trailerRoll = a[2];
        const TrailerFrame t = trailer_pose(*w, car, position, kIdentity, kG);
        EXPECT_NEAR(dot(t.forward, t.forward), 1, 1e-12);
        EXPECT_NEAR(dot(t.side, t.side), 1, 1e-12);
        EXPECT_NEAR(dot(t.up, t.up), 1, 1e-12);
        EXPECT_NEAR(dot(t.forward, t.up), 0, 1e-12);
        EXPECT_NEAR(dot(t.forward, t.side), 0, 1e-12);
        EXPECT_NEAR(dot(t.side, t.up), 0, 1e-12);
        EXPECT_NEAR(t.forward.y, std::isnan(a[1]) ? 0 : std::sin(a[1]), 1e-12);
    }
}

TEST(TrailerSimple, OverNoSurfaceTheWheelsCarryNothingAndPitchAndRollStop) {
    auto w = world_step_test::zero_world();
    // Near the origin the classic surface query finds nothing.
    CarState car = towing_car(0, 0, 0);
    car.trailerRoll = 0.1;
    car.trailerSurface = {3, 3};
    for (int i = 0; i < 200; ++i) trailer_step_simple(*w, car, 0.02, kIdentity, kG);
    EXPECT_EQ(car.trailerCompression[0], -1);
    EXPECT_EQ(car.trailerCompression[1], -1);
    EXPECT_EQ(car.trailerWheelLoad[0], 0);
    EXPECT_EQ(car.trailerWheelLoad[1], 0);
    EXPECT_EQ(car.trailerWheelLoadState, 2);
    EXPECT_EQ(car.trailerSurfaceState, 2);
    EXPECT_EQ(car.trailerSurface[0], 0);
    // Unsupported, the trailer hangs nose down on its stop and rolls onto its side.
    EXPECT_EQ(std::fabs(car.trailerPitch), 0.6);
    EXPECT_EQ(car.trailerRoll, 1.4);
    EXPECT_EQ(car.trailerRollRate, 0);
    // The whole weight hangs on the hitch, held to 0.6 g of the trailer's mass.
    EXPECT_NEAR(car.hitchLoad.value, 550 * 0.6 * 9.81, 1e-3);
}

TEST(TrailerSimple, APitchOrRollThatIsNotFiniteStartsLevelAgain) {
    auto w = world_step_test::zero_world();
    for (int which = 0; which < 2; ++which) {
        CarState car = towing_car(0, 0, 0);
        (which == 0 ? car.trailerPitchRate : car.trailerRollRate) = kNaN;
        car.trailerCompression = {0.2, 0.3};
        trailer_step_simple(*w, car, 0.001, kIdentity, kG);
        EXPECT_EQ(car.trailerPitch, 0);
        EXPECT_EQ(car.trailerPitchRate, 0);
        EXPECT_EQ(car.trailerRoll, 0);
        EXPECT_EQ(car.trailerRollRate, 0);
        EXPECT_EQ(car.trailerWheelLoadState, 1);
        EXPECT_EQ(car.trailerCompression[1], 0);
    }
}

TEST(TrailerSimple, OnTheRoadTheTrailerSettlesOnBothWheels) {
    auto start = world_step_test::sample_start("OKRUH", "ZUBR");
    World w(start.data(), start.size(), PhysConfig{});
    // A point of the ring's straight, a little above the road.
    double height = 0;
    int surface = 0;
    ASSERT_TRUE(surface_at_float_point(w, 2560, 400, 1536, height, surface));
    CarState car = towing_car(2560 * 64, height * 64 + 600, 1536 * 64 + 59 * 64 + 2 * 25 * 64);
    for (int i = 0; i < 200; ++i) trailer_step_simple(w, car, 0.005, kIdentity, kG);
    EXPECT_GT(car.trailerWheelLoad[0], 0);
    EXPECT_GT(car.trailerWheelLoad[1], 0);
    // The wheels carry most of the weight of 550 kg; the rest hangs on the hitch.
    EXPECT_GT(car.trailerWheelLoad[0] + car.trailerWheelLoad[1], 0.5 * 550 * 9.81);
    EXPECT_LT(std::fabs(car.trailerPitch), 0.6);
    EXPECT_LT(std::fabs(car.trailerRoll), 0.1);
    EXPECT_LT(std::fabs(car.trailerRollRate), 0.1) << "at rest";
    EXPECT_NE(car.trailerSurface[0], 0);
}

}  // namespace

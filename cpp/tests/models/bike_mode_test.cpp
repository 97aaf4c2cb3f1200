// The bike mode of a sub-step on a World: the model made for the car id,
// placed from the car or resumed from the car state's vector, its controls,
// the car's position held inside the track, and the wheel counts.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "records/car_state.hpp"
#include "support/world_step_fixture.hpp"
#include "vehicle/car_models.hpp"

namespace {

using namespace rivlox;
using world_step_test::player_sub_step;
using world_step_test::zero_world;

constexpr double kFine = 1049.8687664041995;
constexpr double kSpeedUnit = 0.00174625;
const std::string kId = "OREL";

// A World whose float world takes car poses as they come (no track queries),
// with the bike in the JSON-bike map and the player's car on it.
struct BikeWorld {
    std::unique_ptr<World> w = zero_world();
    CarState& car = w->player;
    BikeWorld() {
        ds_set(w->memory, ds::kFloatWorld, 2);
        w->jsonBikes[kId] = BikeParams{};
        car.carId = kId;
        car.carPosition = {500000.0, 20000.0, 500000.0};
    }
    // One sub-step of a frame in 50.
    void sub_step(int input = 0) { update_bike(player_sub_step(*w, car, 1.0 / 50, 20, input)); }
    // Flat ground where the car was placed, in place of the World's answer.
    void ground() {
        const double y = (car.carPosition[1] - 384) / kFine;
        w->bikeModel->probe = [y](const Vec3& p, const Vec3&, BikeHit& hit) {
            hit.hit = true;
            hit.point = Vec3{p.x, y, p.z};
            return true;
        };
    }
    BikeModel& bike() { return *w->bikeModel; }
};

TEST(BikeMode, ThePlayerIsPlacedOnceAndResumedAfterwards) {
    BikeWorld b;
    b.sub_step();
    ASSERT_TRUE(b.w->bikeModel);
    EXPECT_EQ(b.w->bikeModelCarId, kId);
    EXPECT_EQ(b.w->bikeResets, 1.0);
    EXPECT_TRUE(b.w->bikeActive);
    EXPECT_EQ(b.car.bikeStateVector.size(), 65u);
    EXPECT_EQ(b.w->bikeState[40], 1.0) << "the basic model's telemetry follows the pose";
    EXPECT_TRUE(b.bike().probe) << "the contact callback is installed";
    b.sub_step();
    EXPECT_EQ(b.w->bikeResets, 1.0);
    // Anything that moves the car outside the bike places it again.
    b.car.car_speed2 += 1;
    b.sub_step();
    EXPECT_EQ(b.w->bikeResets, 2.0);
    b.car.carPosition[0] += 0.5;
    b.sub_step();
    EXPECT_EQ(b.w->bikeResets, 3.0);
}

TEST(BikeMode, AnUnknownCarIdRidesTheDefaultBike) {
    BikeWorld b;
    b.w->jsonBikes.clear();
    b.sub_step();
    ASSERT_EQ(b.w->jsonBikes.count(kId), 1u);
    EXPECT_EQ(b.bike().params.massBike, BikeParams{}.massBike);
    // A new car id makes a new model.
    b.car.carId = "KOZA";
    b.sub_step();
    EXPECT_EQ(b.w->bikeModelCarId, "KOZA");
    EXPECT_EQ(b.w->jsonBikes.size(), 2u);
}

TEST(BikeMode, TheCarStaysInsideTheTrackAndTheBikeMovesWithIt) {
    BikeWorld b;
    b.car.carPosition = {2000000.0, 0.0, 500000.0};
    b.sub_step();
    EXPECT_EQ(b.car.carPosition[0], 1962239.0);
    EXPECT_NEAR(b.bike().pos.x * kFine, 1962239.0, 1e-6);
    // Falling below y = 0 (nothing under the bike here) lifts it and stops
    // its fall.
    for (int i = 0; i < 100; ++i) b.sub_step();
    EXPECT_EQ(b.car.carPosition[1], 0.0);
    EXPECT_GE(b.bike().vel.y, 0.0);
    EXPECT_GE(b.bike().ref.y, -384 / kFine);
}

TEST(BikeMode, ControlsOnlyWhileTheCarHasNotCrashed) {
    for (const double crash : {0.0, 1.0}) {
        BikeWorld b;
        b.sub_step();
        b.ground();
        b.car.car_crashBmpFlag = crash;
        for (int i = 0; i < 1000; ++i) b.sub_step(0x01);  // throttle for a second
        EXPECT_EQ(b.bike().speed > 0.5, crash == 0) << crash;
    }
}

TEST(BikeMode, TheBasicModelBrakesBothWheelsForEitherBrake) {
    double speed[2] = {};
    for (int k = 0; k < 2; ++k) {
        BikeWorld b;
        b.car.car_speed2 = b.car.car_speed = 10 / kSpeedUnit;
        b.sub_step();
        b.ground();
        for (int i = 0; i < 500; ++i) b.sub_step(k == 0 ? 0x02 : 0x40);  // brake, handbrake
        speed[k] = b.bike().speed;
    }
    EXPECT_LT(speed[0], 9.0);
    EXPECT_EQ(speed[0], speed[1]);
}

TEST(BikeMode, WheelCountsFollowTheCustomBodyHeldToEight) {
    struct Case {
        std::int32_t N;
        std::int32_t count;
    };
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{12, 8}, Case{-3, 0}}) {
        BikeWorld b;
        VehicleDef body;
        body.N = c.N;
        b.w->customBodies[kId] = body;
        b.sub_step();
        EXPECT_EQ(b.car.wheelCount, c.count) << c.N;
        EXPECT_EQ(b.w->contactCount, c.count) << c.N;
        EXPECT_EQ(b.car.wheelArrayCounts[4], c.count) << c.N;
    }
    BikeWorld b;
    b.sub_step();
    EXPECT_EQ(b.car.wheelCount, 4) << "four wheels without a body";
}

}  // namespace

#pragma once
// A World on a zero image whose player simulation block describes a car like
// the sample ZUBR (wheel table, engine, gears, grip words), with the float
// world switched on, and a car state rolling on the road in it.

#include <cstdint>
#include <memory>
#include <string>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "support/world_step_fixture.hpp"

namespace tyre_test {

using rivlox::CarState;
using rivlox::PhysConfig;
using rivlox::World;
using world_step_test::block_put;

// Surface codes of the fixture.
inline constexpr double kRoad = 1;
inline constexpr double kIce = 3;
inline constexpr double kGrass = 4;

// The speed-drag table the block's far pointer reaches: 64 words and the
// spare word the interpolation reads.
inline constexpr std::uint16_t kDragTableSegment = 0x4000;

inline std::unique_ptr<World> tyre_world(const PhysConfig& phys = PhysConfig{}) {
    using namespace rivlox;
    using namespace rivlox::sim_block;
    auto w = world_step_test::zero_world(phys);
    Image& m = w->memory;
    ds_set(m, ds::kFloatWorld, 1);  // the float world runs
    for (int k = 0; k < 4; ++k) ds_set(m, ds::kRaceSetup[race_setup::kCarId[k]], std::uint8_t("ZUBR"[k]));
    block_put(*w, kTopGear, 5);
    block_put(*w, kWeight, 140);  // the pedals' speed divisor
    block_put(*w, kBrakeStrength, 250);
    block_put(*w, kIdleRpm, 900);
    block_put(*w, kRevLimit, 6800);
    for (int g = 1; g <= 5; ++g) block_put(*w, kGearRatios[g], 6800 * 256 / (40 + 25 * g));
    for (int i = 0; i < 104; ++i) block_put(*w, kTorqueCurve[i], 200);  // a flat torque curve
    block_put(*w, kGripScale, 210);                                     // (210 / 210)^0.15 = 1
    block_put(*w, kSurfaceGrip[1], 200);                                // road
    block_put(*w, kSurfaceGrip[3], 40);                                 // ice
    block_put(*w, kSurfaceGrip[4], 120);                                // grass
    // Wheels: front left, front right, rear right, rear left (x, z fine units).
    const int wheels[4][2] = {{-830, 1400}, {830, 1400}, {830, -1400}, {-830, -1400}};
    for (int k = 0; k < 4; ++k) {
        block_put(*w, kWheels[k][point3::kX], wheels[k][0]);
        block_put(*w, kWheels[k][point3::kZ], wheels[k][1]);
    }
    // The speed-drag table at kDragTableSegment:0 (entry i = 60 i^2 >> 9).
    ds_set(m, ds::kPlayerSimBlock[kSpeedTable], FarPtr{0, kDragTableSegment});
    for (int i = 0; i <= 64; ++i)
        set_lin_word(m, std::uint32_t(kDragTableSegment) * 16 + 2u * std::uint32_t(i), std::uint16_t(60 * i * i >> 9));
    // Soft-ground drag by the number of wheels on grass.
    const int soft[4] = {200, 100, 67, 50};
    for (int n = 1; n <= 4; ++n) ds_set(m, ds::kSlowdownDivisors[n], std::uint16_t(soft[n - 1]));
    return w;
}

// A car rolling straight ahead at `speed` (mph x 256) with all four wheels on
// the road, no pedal change from the classic engine.
inline CarState rolling_car(double speed) {
    CarState car;
    car.carId = "ZUBR";
    car.handbrake = 0;
    car.reversing = 0;
    car.car_speed = car.car_speed2 = speed;
    car.wheelSurface = {kRoad, kRoad, kRoad, kRoad};
    car.car_sumSurfFrontWheels = car.car_sumSurfRearWheels = 2;
    car.car_sumSurfAllWheels = 4;
    car.car_current_gear = 1;
    car.forwardSpeed = rivlox::OptDouble{true, speed * 0.00174625};
    return car;
}

}  // namespace tyre_test

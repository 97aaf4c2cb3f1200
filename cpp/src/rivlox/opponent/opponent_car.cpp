// The opponent's car: its sub-steps on the classic models and the write-back
// into its classic record.
//
// The opponent never uses the chassis, new-physics or bike models. Each of
// its sub-steps runs the engine and gearbox, the floating-point classic model
// and the classic car logic on the opponent's record (ds::kOpponentRecord)
// with its simulation block (ds::kOpponentSimBlock), the same way the
// player's car moves when the tyre model is off.
#include <algorithm>
#include <cstdint>
#include <string>

#include "classic/classic_move.hpp"
#include "classic/exact_buffers.hpp"
#include "records/car_mirror.hpp"
#include "records/car_spec.hpp"
#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/step_records.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox {

namespace {

// The opponent's pose after a sub-step: its position, angles, steering, the
// four wheel values and the wheel points the last contact left.
SubStepPose sub_step_pose(const World& world) {
    const CarState& car = world.opponent;
    SubStepPose pose;
    pose.position = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    pose.angles = car.carAngles;
    pose.steering = car.car_steeringAngle;
    for (std::size_t k = 0; k < 4; ++k) pose.wheelValues[k] = car.wheelWord84[k];
    pose.contactCount = world.opponentContactValid ? 4 : 0;
    for (std::size_t k = 0; k < 4; ++k) pose.contactPoints[k] = world.opponentWheelContacts[k];
    return pose;
}

// The downforce level of the opponent's car from the built-in table, once;
// this also names the car state after the race set-up's opponent car.
void init_car_spec(World& world) {
    CarState& car = world.opponent;
    if (car.downforceLevel.set) return;
    std::string id(4, '\0');
    for (std::uint32_t i = 0; i < 4; ++i)
        id[i] = char(ds_get(world.memory, ds::kRaceSetup[race_setup::kOpponentCarId[i]]));
    const auto spec = car_spec_find(id);
    car.downforceLevel = OptDouble{true, spec ? spec->downforce : 0.0};
    car.carId = id;
}

void write_back(World& world) {
    store_car_state(world, kOpponentRecord, world.opponent);
    world.opponentSnapshot.resize(kCarRecordSize);
    lin_read(world.memory, ds_address(kOpponentRecord), world.opponentSnapshot.data(), kCarRecordSize);
}

}  // namespace

void update_opponent_car(World& world, int throttleMode, int count, int subStepIndex) {
    // The driver never passes fewer than one sub-step; a share of 1/0 would
    // make every move infinite.
    const int n = std::max(count, 1);
    CarState& car = world.opponent;

    if (!world.opponentLoaded) {
        car = CarState{};
        load_car_state(world, kOpponentRecord, car);
        world.opponentLoaded = true;
    } else {
        sync_car_state(world, kOpponentRecord, car, world.opponentSnapshot);
    }

    if (subStepIndex <= 0) {
        world.opponentPoses.clear();
        world.opponentCrashAtStart = car.car_crashBmpFlag;
        world.opponentHalted = false;
        world.opponentWritten = false;
    }

    world.currentCar = 1;
    const double share = 1.0 / n;
    const int fps = std::uint8_t(ds_get(world.memory, ds::kFramesPerSecond));
    const int first = subStepIndex < 0 ? 0 : subStepIndex;
    const int end = subStepIndex < 0 ? n : subStepIndex + 1;
    for (int k = first; k < end && !world.opponentHalted; ++k) {
        car.handbrake = 0;
        init_car_spec(world);
        const SubStepContext ctx{world, car,          kOpponentRecord, kOpponentSimBlock, share,
                                 fps,   throttleMode, nullptr,         car.car_speed2,    k == 0};
        update_engine_and_gears(ctx);
        update_car_classic(ctx);
        move_car(ctx);
        world.opponentPoses.push_back(sub_step_pose(world));
        // A crash ends the car's motion for the frame unless wrecks drive on;
        // a car that was already crashed at the frame start keeps moving.
        if (world.opponentCrashAtStart == 0 && car.car_crashBmpFlag != 0 && !world.phys.wreck)
            world.opponentHalted = true;
    }
    world.currentCar = 0;

    // The exact element buffers are restored once per frame: at its last
    // sub-step or at the one that stopped the car.
    if (subStepIndex < 0 || (!world.opponentWritten && (subStepIndex >= n - 1 || world.opponentHalted))) {
        world.opponentWritten = true;
        write_back(world);
        if (world.phys.exactOn) restore_exact_buffers(world);
    } else {
        write_back(world);
    }
}

}  // namespace rivlox

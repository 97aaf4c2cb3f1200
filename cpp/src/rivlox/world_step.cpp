// Least bodies of the world step and of the opponent driver.
//
// Until the car models and the opponent driver are built, a frame keeps the
// mirror cycle of the player's car: the car state is loaded from its record
// (or resynced against the last snapshot), the frame's lists are emptied, the
// state is written back and the record snapshotted; the event frame counter
// counts the frame. No sub-step moves the car.
#include "rivlox/world_step.hpp"

#include <cstddef>

#include "rivlox/car_mirror.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "rivlox/shape_mesh.hpp"
#include "rivlox/world.hpp"
#include "rivlox/world_services.hpp"

namespace rivlox {

namespace {

void begin_frame(World& world) {
    if (!world.playerLoaded) {
        world.player = CarState{};
        load_car_state(world, kPlayerRecord, world.player);
        world.playerLoaded = true;
    } else {
        sync_car_state(world, kPlayerRecord, world.player, world.playerSnapshot);
    }
    world.subStepPoses.clear();
    world.stepEvents.clear();
}

void step(World& world, const int* /*inputs*/, const SubStepInput* /*analog*/, int /*subSteps*/) {
    use_mesh_registry(world.meshRegistry);
    trig_mode = world.phys.trig;
    world.stepEventBits = 0;
    world.elementContacts = 0;
    world.impactsAtStepStart = world.impactCount;
    world.stepEventsAtStepStart = std::int32_t(world.stepEvents.size());

    store_car_state(world, kPlayerRecord, world.player);
    if (world.phys.exactOn) restore_exact_buffers(world);
    world.playerSnapshot.resize(kCarRecordSize);
    lin_read(world.memory, ds_address(kPlayerRecord), world.playerSnapshot.data(), kCarRecordSize);
    world.eventFrame += 1;
}

}  // namespace

void step_repeat_input(World& world, int input, int subSteps) {
    begin_frame(world);
    std::vector<int> inputs(std::size_t(subSteps > 0 ? subSteps : 0), input);
    step(world, inputs.data(), nullptr, subSteps);
}

void step_inputs(World& world, const int* inputs, const SubStepInput* analog, int subSteps) {
    begin_frame(world);
    step(world, inputs, analog, subSteps);
}

void step_opponent(World& world, int /*subSteps*/, bool /*subStepped*/) {
    use_mesh_registry(world.meshRegistry);
    world.opponentPoses.clear();
}

void reset_opponent_driver(World& world) {
    world.opponentLoaded = false;
    world.opponentHalted = false;
    world.opponentWritten = false;
    world.opponentContactValid = false;
    world.opponentSnapshot.clear();
    world.opponentPoses.clear();
    world.opponentCrashAtStart = 0.0;
    world.opponentFinish = 0.0;
    world.recoveryCountdown = 0;
    world.recoveryDirection = 0;
    world.reverseCountdown = 0;
}

}  // namespace rivlox

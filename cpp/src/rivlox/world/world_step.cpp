// The world step: one classic frame of the player's car in N sub-steps.
//
// Per sub-step: the handbrake bit, the first-call set-up of the car, the
// engine and gearbox, the steering, the car model the physics configuration
// chooses, the classic car logic on the memory image, the sub-step pose, the
// trailer and the rigid bodies at their own rate. After the sub-steps the
// car is written back into its classic record, the record snapshotted and
// the frame's events collected.
//
// Replays, rewinds and reference checks compare the memory image after every
// frame, so the order of the calls, the points at which values are read and
// every rounding here decide the results.
#include "world/world_step.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "car/steering.hpp"
#include "classic/classic_move.hpp"
#include "classic/exact_buffers.hpp"
#include "collision/shape_mesh.hpp"
#include "math/vec_math.hpp"
#include "records/car_mirror.hpp"
#include "records/car_spec.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "rivlox/session.hpp"
#include "vehicle/car_models.hpp"
#include "vehicle/world_step_models.hpp"
#include "world/event_history.hpp"
#include "world/world_rigid.hpp"

namespace rivlox {

namespace {

// Rigid-body rates are held to 0 .. this many steps per second: a negative
// rate would step backwards and a huge one would not end the frame.
constexpr std::int32_t kMaxDynHz = 10000;

constexpr double kPi = 3.141592653589793;

enum class Mode { Bike, Chassis, CustomBody, DefaultModel, Classic };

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

std::string car_id_of(const Image& mem) {
    std::string id(4, '\0');
    for (std::uint32_t k = 0; k < 4; ++k) id[k] = char(ds_get(mem, ds::kRaceSetup[race_setup::kCarId[k]]));
    return id;
}

// All zero, the wheel-load state 1 and the identity orientation.
void reset_trailer_state(CarState& car) {
    car.trailerAngle = 0;
    car.trailerYawRate = 0;
    car.trailerPitch = 0;
    car.trailerPitchRate = 0;
    car.trailerRoll = 0;
    car.trailerRollRate = 0;
    car.trailerWheelLoadState = 1;
    car.trailerWheelLoad = {};
    car.trailerCompression = {};
    car.trailerSlideState = 0;
    car.trailerSliding = {};
    car.trailerSurfaceState = 0;
    car.trailerSurface = {};
    car.hitchLoad = OptDouble{};
    car.clear_trailer_body();
}

// The first sub-step of a car state: its car id, CarSpec value, custom body
// and trailer.
void first_call_setup(World& world, CarState& car) {
    const std::string id = car_id_of(world.memory);
    const std::optional<CarSpec> row = car_spec_find(id);
    car.downforceLevel = OptDouble{true, row ? row->downforce : 0.0};
    car.carId = id;
    if (!world.phys.tm) return;
    if (world.customBodies.count(id) != 0) car.customBody = true;
    if (world.phys.trl > 0) {
        car.hasTrailer = true;
        reset_trailer_state(car);
        car.trailerLoad = OptDouble{true, world.phys.trl};
    }
}

Mode choose_mode(const World& world, const CarState& car, bool spec0) {
    const PhysConfig& phys = world.phys;
    // Float-world byte 2 turns the bike and chassis modes off.
    const bool floatWorldOff = ds_get(world.memory, ds::kFloatWorld) == 2;
    if (spec0 && world.jsonBikes.count(car.carId) != 0 && !floatWorldOff) return Mode::Bike;
    if (phys.tm && phys.chassis >= 1 && !(car.hasTrailer && !phys.trl6) && !floatWorldOff) return Mode::Chassis;
    if (phys.tm && car.customBody) return Mode::CustomBody;
    if (phys.tm) return Mode::DefaultModel;
    return Mode::Classic;
}

// The entry of the per-wheel arrays that record wheel j takes: the custom
// body's slot j, or j (also for a slot outside the 8 entries).
std::size_t wheel_slot(const VehicleDef* body, int j) {
    if (body && std::size_t(j) < body->slots.size()) {
        const int slot = body->slots[std::size_t(j)];
        if (slot >= 0 && slot < 8) return std::size_t(slot);
    }
    return std::size_t(j);
}

// Longitudinal and lateral acceleration of the classic mode, in g.
void classic_accelerations(World& world, CarState& car, double S, double frame) {
    const double dt = js_max(S, 0.001) * frame;
    const double heading = car.carAngles[0];
    // C library fmod: the remainder takes the sign of the dividend.
    const double dh = car.previousHeading.set ? std::fmod(heading - car.previousHeading.value + 1536, 1024) - 512 : 0.0;
    car.previousHeading = OptDouble{true, heading};
    const double sign = std::fabs(car.car_wheelAngle) > 256 ? -1.0 : 1.0;
    world.longitudinalG = ((car.speedChange.value * 0.44704) * 0.00390625) / dt / 9.81 * sign;
    const double turn = ((car.car_speed2 * 0.44704) * 0.00390625) * dh;
    world.lateralG = (turn + turn) * kPi * 0.0009765625 / dt / 9.81 * sign;
}

SubStepPose make_pose(const World& world, const CarState& car) {
    SubStepPose pose;
    pose.position = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    pose.angles = car.carAngles;
    pose.steering = car.car_steeringAngle;
    const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;
    for (int k = 0; k < 4; ++k) pose.wheelValues[std::size_t(k)] = car.wheelWord84[wheel_slot(body, k)];
    pose.contactCount = world.contactCount;
    pose.contactPoints = world.contactPoints;
    for (std::size_t k = 0; k < 8; ++k) pose.contactFlags[k] = world.publishedContactFlags[k] ? 1 : 0;
    pose.contactNormals = world.publishedContactNormals;
    return pose;
}

// The simple trailer of one sub-step and its display pose.
void simple_trailer(World& world, CarState& car, int fps, int N) {
    double R[9];
    rotation_from_car_angles(R, -car.carAngles[2], -car.carAngles[1], -car.carAngles[0], 0);

    double G[2];
    const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;
    if (body) {
        G[0] = body->cgJ[1] * 0.015625;
        G[1] = body->cgJ[0] * 0.015625;
    } else {
        // The longitudinal wheel coordinates of the simulation block.
        auto w = [&](int k) {
            return int(ds_get(world.memory, ds::kPlayerSimBlock[sim_block::kWheels[k]][point3::kZ]));
        };
        const double F = (w(0) + w(1)) * 0.0078125;
        const double B = (w(2) + w(3)) * 0.0078125;
        const double L = js_max(20, std::fabs(F - B)) * 0.04;
        const double m1 = car_mass_with_driver(car, world.phys)[1];
        G[0] = F - ((1 - m1) * L) / 0.04;
        G[1] = 0;
    }

    trailer_step_simple(world, car, 1.0 / ((fps == 10 ? 10 : 20) * N), R, G);
    const Vec3 position{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    const TrailerFrame t = trailer_pose(world, car, position, R, G);
    world.trailerPose = {Vec3{t.hitch.x - 8 * t.up.x, t.hitch.y - 8 * t.up.y, t.hitch.z - 8 * t.up.z}, t.forward, t.up};
    world.trailerPoseValid = true;
    world.trailerAngle = car.trailerAngle;
}

// Adds one sub-step's worth of rigid-body time and runs the body steps that
// became due; the car takes part in the first of them when given.
void step_bodies_due(World& world, CarState* car, std::int32_t dynHz, std::int64_t T) {
    if (dynHz == 0) return;  // a rate of 0 stops the bodies
    std::int64_t acc = std::int64_t(world.bodyStepAccumulator) + dynHz;
    bool first = true;
    while (acc >= T) {
        acc -= T;
        step_bodies(world, first ? car : nullptr, 1.0 / dynHz);
        first = false;
    }
    world.bodyStepAccumulator = std::int32_t(acc);
}

}  // namespace

void step(World& world, const int* inputs, const SubStepInput* analog, int subSteps, bool recordPoses) {
    use_mesh_registry(world.meshRegistry);
    Image& mem = world.memory;
    const PhysConfig& phys = world.phys;
    CarState& car = world.player;
    const int N = subSteps < 0 ? 0 : subSteps;

    // Start of the step.
    // The frame-rate byte: 10 selects frames of 0.1 s.
    const int fps = std::uint8_t(ds_get(mem, ds::kFramesPerSecond));
    const double S = 1.0 / N;
    trig_mode = phys.trig;
    world.currentCar = 0;
    world.stepEventBits = 0;
    world.elementContacts = 0;
    world.impactsAtStepStart = world.impactCount;
    world.stepEventsAtStepStart = std::int32_t(world.stepEvents.size());
    const double crash0 = car.car_crashBmpFlag;
    const bool spec0 = car.downforceLevel.set;

    const double frame = fps == 10 ? 0.1 : 0.05;
    const std::int32_t dynHz = phys.dynHz < 0 ? 0 : (phys.dynHz > kMaxDynHz ? kMaxDynHz : phys.dynHz);
    const std::int64_t T = std::int64_t(fps == 10 ? 10 : 20) * N;
    bool carStopped = false;

    for (int i = 0; i < N; ++i) {
        if (carStopped) {
            // After a crash only the bodies keep moving.
            step_bodies_due(world, nullptr, dynHz, T);
            continue;
        }

        // The sub-step's input byte and analog input.
        world.wheelSlipCount = 0;
        const int P = inputs[i];
        const SubStepInput* a = (analog && analog[i].present) ? &analog[i] : nullptr;

        // Handbrake bit.
        car.handbrake = (P >> 6) & 1;

        // First-call set-up.
        if (!car.downforceLevel.set) first_call_setup(world, car);

        // A custom body takes its scene parameters.
        if (car.customBody) apply_custom_body(world, car);

        // The speed before the engine step.
        const double speed0 = car.car_speed2;

        // The tyre model's slip and yaw state.
        if (!phys.tm) {
            world.wheelSlipValid = false;
        } else if (car.car_wheelAngle == 0 && car.yawRate.set && car.yawRate.value != 0 &&
                   !std::isnan(car.yawRate.value)) {
            car.yawRate.value = 0;
        }

        // Model choice.
        const Mode mode = choose_mode(world, car, spec0);
        if (mode == Mode::Bike) {
            car.chassisActive = false;
        } else if (!car.bikeStateVector.empty()) {
            car.bikeStateVector.clear();
            world.bikeActive = false;
        }
        if (mode != Mode::Chassis) car.chassisActive = false;

        // Chassis (re)initialisation.
        if (mode == Mode::Chassis && (!car.chassisActive || chassis_copies_differ(car))) {
            VehicleDesc desc;
            const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;
            build_vehicle_desc(world, desc, car, kPlayerSimBlock, body);
            init_chassis_from_car(world, car, desc, car.chassisActive);
        }

        // Trailer ground probe.
        const bool fullTrailer = phys.tm && mode != Mode::Bike && phys.trl6 && car.hasTrailer;
        if (fullTrailer) trailer_ground_probe(world, car, kPlayerSimBlock, frame * S, mode == Mode::Chassis);

        const SubStepContext ctx{world, car, kPlayerRecord, kPlayerSimBlock, S, fps, P, a, speed0, i == 0};

        // Engine and gearbox.
        if (mode != Mode::Bike) update_engine_and_gears(ctx);

        // Steering.
        update_steering(ctx);

        // The model, then the classic car logic.
        switch (mode) {
            case Mode::Bike: update_bike(ctx); break;
            case Mode::Chassis: update_car_chassis(ctx); break;
            case Mode::CustomBody: update_custom_vehicle(ctx); break;
            case Mode::DefaultModel:
                if (phys.lt) update_load_transfer(ctx);
                update_car_default_model(ctx);
                break;
            case Mode::Classic:
                update_car_classic(ctx);
                classic_accelerations(world, car, S, frame);
                break;
        }
        if (mode == Mode::CustomBody || mode == Mode::DefaultModel || mode == Mode::Classic) move_car(ctx);

        // Sub-step pose.
        SubStepPose pose;
        if (recordPoses) pose = make_pose(world, car);

        // Trailer.
        const bool trailerMoved = fullTrailer || car.hasTrailer;
        if (fullTrailer)
            step_trailer(world, car);
        else if (car.hasTrailer)
            simple_trailer(world, car, fps, N);
        if (recordPoses) {
            if (trailerMoved) {
                pose.trailerValid = true;
                pose.trailerPose = world.trailerPose;
            }
            world.subStepPoses.push_back(pose);
        }

        // Rigid bodies at their own rate.
        step_bodies_due(world, phys.tm ? &car : nullptr, dynHz, T);

        // Crash stop.
        const double crash = car.car_crashBmpFlag;
        if (crash0 == 0 && (crash != 0 || std::isnan(crash)) && !phys.wreck) carStopped = true;
    }

    // End of the step.
    store_car_state(world, kPlayerRecord, car);
    if (phys.exactOn) restore_exact_buffers(world);
    world.playerSnapshot.resize(kCarRecordSize);
    lin_read(mem, ds_address(kPlayerRecord), world.playerSnapshot.data(), kCarRecordSize);
    collect_events(world);
}

void step_repeat_input(World& world, int input, int subSteps) {
    begin_frame(world);
    // A session steps at most kMaxSubSteps sub-steps: their inputs fit on the
    // stack, and the frame allocates nothing for them.
    if (subSteps <= kMaxSubSteps) {
        std::array<int, kMaxSubSteps> inputs;
        inputs.fill(input);
        step(world, inputs.data(), nullptr, subSteps, true);
        return;
    }
    std::vector<int> inputs(std::size_t(subSteps), input);
    step(world, inputs.data(), nullptr, subSteps, true);
}

void step_inputs(World& world, const int* inputs, const SubStepInput* analog, int subSteps) {
    begin_frame(world);
    step(world, inputs, analog, subSteps, true);
}

}  // namespace rivlox

// What the engine side reads after a step: poses, telemetry, the opponent's
// state and the bike state.
#include <string>

#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "rivlox/session.hpp"
#include "session/car_pose_build.hpp"
#include "start/track_path.hpp"

namespace rivlox {

namespace {

// The pointer leads into the world's own map and is valid only while that entry exists; null means
// the car has no custom body.
const VehicleDef* body_of(const World& world, const CarState& car) {
    const auto it = world.customBodies.find(car.carId);
    return it == world.customBodies.end() ? nullptr : &it->second;
}

}  // namespace

// The stored pose goes in as the first argument and is replaced by the result, so each call with a
// world builds on the one before. Without a world the last pose is returned unchanged.
CarPose Session::player_pose() {
    if (!world) return playerPose;
    playerPose = make_car_pose(playerPose, world->player, world->subStepPoses, world->wheelContacts,
                               body_of(*world, world->player));
    return playerPose;
}

// Works like player_pose with the opponent's own sub-step poses and wheel contacts. Until an
// opponent is loaded the stored pose is returned and not rebuilt.
CarPose Session::opponent_pose() {
    if (!world || !world->opponentLoaded) return opponentPose;
    opponentPose = make_car_pose(opponentPose, world->opponent, world->opponentPoses, world->opponentWheelContacts,
                                 body_of(*world, world->opponent));
    return opponentPose;
}

SessionTelemetry Session::telemetry() const {
    SessionTelemetry t;
    if (!world) return t;
    const CarState& car = world->player;
    // Speed is held in 1/256 mph, so 25600 reads as 100.
    t.speedMph = car.car_speed2 / 256;
    t.rpm = car.car_currpm;
    t.gear = trunc_to_int32(car.car_current_gear);
    t.crash = trunc_to_int32(car.car_crashBmpFlag);
    t.steer = car.car_steeringAngle;
    for (std::size_t i = 0; i < 4; ++i) t.wheelSurfaces[i] = car.wheelSurface[i];
    t.problemCount = world->sceneProblemCount;
    t.firstProblem = world->firstSceneProblem;
    return t;
}

// Car values come from the opponent's record in the memory image, not from world->opponent;
// totals, gap and finish frames come from the session. Without a world or with opponent number 0
// the default info is returned.
OpponentInfo Session::opponent_info() const {
    OpponentInfo info;
    if (!world) return info;
    const Image& mem = world->memory;
    const std::uint8_t number = ds_get(mem, ds::kRaceSetup[race_setup::kOpponent]);
    if (number == 0) return info;
    info.present = true;
    info.number = number;
    const DsRecord<CarRecord> opponent = ds::kOpponentRecord;
    info.speedMph = ds_get(mem, opponent[car_record::kSpeed2]) / 256.0;
    info.raceState = ds_get(mem, opponent[car_record::kCrashBmpFlag]);
    info.recordWord74 = ds_get(mem, opponent[car_record::kRoutePosition]);
    info.pathLength = track_path_length(mem);
    info.stateByte9013 = ds_get(mem, opponent[car_record::kLaps]);
    // The same state value 3 makes step note opponentFinishFrame.
    info.finished = info.raceState == 3;
    info.finishFraction = world->opponentFinish;
    info.opponentFinishFrame = opponentFinishFrame;
    info.playerTotal = playerProgress.total;
    info.opponentTotal = opponentProgress.total;
    // The higher total leads. On equal totals the car with less distance to its next point leads,
    // and equal distances count for the player: at 40 each, 300 against 250 puts the player ahead.
    info.playerAhead =
        opponentProgress.total < playerProgress.total || (opponentProgress.total == playerProgress.total &&
                                                          opponentProgress.nextDistance >= playerProgress.nextDistance);
    info.gapValid = gapValid;
    info.gapFrames = gapFrames;
    info.playerFinishFrame = playerFinishFrame;
    return info;
}

// Looks up the car id from the race setup among the world's bikes; step asks this on each frame,
// for the bike control and for the block swap.
bool Session::player_car_is_bike() const {
    if (!world) return false;
    std::string id(4, '\0');
    // The id is always four bytes long, with any zero bytes kept, so a key of jsonBikes must match
    // all four.
    for (std::uint32_t i = 0; i < 4; ++i) id[i] = char(ds_get(world->memory, ds::kRaceSetup[race_setup::kCarId[i]]));
    return world->jsonBikes.count(id) != 0;
}

// The pointer leads into bikeStateCopy, so a later step does not change the values behind it, but
// the next successful call overwrites them and may move the buffer. Callers must expect null when
// no bike is active.
const double* Session::bike_state() {
    if (!world || !world->bikeActive || world->player.bikeStateVector.empty()) return nullptr;
    bikeStateCopy.assign(world->bikeState.begin(), world->bikeState.end());
    return bikeStateCopy.data();
}

}  // namespace rivlox

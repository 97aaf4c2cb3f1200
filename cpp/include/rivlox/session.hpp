#pragma once
// One race of the simulation core.
//
// A `Session` owns the start snapshot (the classic memory image), its layer
// JSON (the custom-track scene), the physics settings JSON, the `World` built
// from these three, and what the race records on top of the World: the input
// byte of every frame, the changed analog sub-step inputs, the bike control
// changes, the last pose of each car, each car's progress along the track
// path, and keyframes for rewinding.
//
// Every start, restart and replay run goes through `build_world`. A frame is
// stepped with `step`; `rewind` restores the newest keyframe at or before the
// target frame and steps the recorded frames again, bit for bit as the first
// time. Public operations report failures with a flag and a message; only
// `build_world` throws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rivlox/car_pose.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/sub_step_input.hpp"
#include "rivlox/track_progress.hpp"

namespace rivlox {

// The whole simulated state of one race; internal to the core. Code that reads
// its records includes "records/world.hpp" from the core's internal headers.
struct World;

// Start images of this many bytes or fewer are refused.
inline constexpr std::size_t kMaxRefusedImageSize = 0x10FFFF;
// Sub-steps per frame are clamped to 1 .. this.
inline constexpr int kMaxSubSteps = 64;

struct SessionTelemetry {
    double speedMph = 0.0;   // car_speed2 / 256
    double rpm = 0.0;        // car_currpm
    std::int32_t gear = 0;   // car_current_gear
    std::int32_t crash = 0;  // car_crashBmpFlag
    double steer = 0.0;      // car_steeringAngle
    std::array<double, 4> wheelSurfaces{};
    std::int32_t problemCount = 0;  // scene problems
    std::string firstProblem;
};

struct OpponentInfo {
    bool present = false;  // the race set-up's opponent number is not 0
    std::int32_t number = 0;
    double speedMph = 0.0;          // the opponent record's car_speed2 / 256
    std::int32_t raceState = 0;     // its car_crashBmpFlag: 1 or 2 crashed, 3 finished
    std::int32_t recordWord74 = 0;  // its route position (record word 74)
    std::int32_t pathLength = 0;
    std::int32_t stateByte9013 = 0;  // its lap byte (record byte 205)
    bool finished = false;
    double finishFraction = 0.0;
    std::int32_t opponentFinishFrame = -1;
    std::int32_t playerTotal = 0;
    std::int32_t opponentTotal = 0;
    bool playerAhead = true;
    bool gapValid = false;
    std::int32_t gapFrames = 0;  // positive: the player is behind
    std::int32_t playerFinishFrame = -1;
};

class Session {
public:
    // One keyframe: the state in which frame `frame` is about to be stepped.
    struct Key {
        std::int32_t frame = 0;
        std::unique_ptr<World> world;
        std::int64_t analogCount = 0;
        RawSubStepInput lastAnalog;
        CarPose playerPose;
        CarPose opponentPose;
        std::int32_t opponentFinishFrame = -1;
        TrackProgress playerProgress;
        TrackProgress opponentProgress;
        std::int32_t gapFrames = 0;
        bool gapValid = false;
        std::int32_t playerFinishFrame = -1;
        std::vector<std::uint8_t> savedBlock;
    };

    bool oppSubSteps = true;
    std::int32_t frame = 0;
    std::vector<std::uint8_t> inputs;
    std::vector<AnalogInputRecord> analogChanges;
    std::int32_t keyInterval = 20;
    std::int32_t keyLimit = 16;
    std::int32_t bikeVariant = 1;
    std::int32_t bikeOptionBits = 29;
    std::int32_t bikeSteer = 0;
    std::vector<BikeControlRecord> bikeControlChanges;
    bool replayBikeControl = false;
    std::vector<BikeControlRecord> replayBikeControls;
    std::vector<double> bikeStateCopy;
    std::vector<std::uint8_t> savedBlock;
    std::vector<std::uint8_t> startImage;
    std::string layerJson;
    std::string settingsJson;
    std::unique_ptr<World> world;
    // What the last world build could not use, each text ending in "; ":
    // the scene's first problem with the count of its problems. Empty after
    // a clean build.
    std::string warnings;
    CarPose playerPose;
    CarPose opponentPose;
    std::int32_t opponentFinishFrame = -1;
    TrackProgress playerProgress;
    TrackProgress opponentProgress;
    std::int32_t gapFrames = 0;
    bool gapValid = false;
    std::int32_t playerFinishFrame = -1;
    RawSubStepInput lastAnalog;
    std::int32_t subSteps = 10;
    std::vector<std::shared_ptr<Key>> keys;

    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // --- start and world build ---------------------------------------------

    // Starts from image bytes, the layer JSON and the settings JSON. False with
    // a message in `error` (when given) for an image of 0x10FFFF bytes or
    // fewer (nothing changes) or when the world build fails (no World then).
    bool start(const std::vector<std::uint8_t>& image, const std::string& layer, const std::string& settings,
               std::string* error = nullptr);
    // Rebuilds the World from the stored start image and texts, resets the
    // race record and sets `warnings`. Throws on failure; the session then
    // has no World, an empty race record and no warnings.
    void build_world();
    // Replaces the physics settings of the running World in place; false, with
    // nothing changed, when the text does not parse.
    bool apply_settings(const std::string& settings);

    // --- stepping, keyframes, rewind ----------------------------------------

    // Steps one frame with input byte `input`, the analog array (null, or at
    // least min(max(count, 1), 64) inputs) and `count` sub-steps (clamped to
    // 1 .. 64). Returns the number of sub-step poses, 0 without a World.
    std::int32_t step(std::uint8_t input, const RawSubStepInput* analog, std::int32_t count);
    // `step` without analog input: the live step.
    std::int32_t step_frame(std::uint8_t input, std::int32_t count);
    // The analog input in force at (frame, subStep) in records ordered by frame
    // and sub-step; false when there is none or it has no flags.
    static bool substep_input(const std::vector<AnalogInputRecord>& records, std::int32_t frame, std::int32_t subStep,
                              RawSubStepInput& out);
    // Sets the World's bike control of the frame (JSON-defined bikes only).
    void record_bike_control();
    void take_keyframe();
    void restore_keyframe(const Key& key);
    // Goes back `framesBack` frames (not past the oldest key); returns `frame`.
    std::int32_t rewind(std::int32_t framesBack);

    // --- queries --------------------------------------------------------------

    CarPose player_pose();
    CarPose opponent_pose();
    SessionTelemetry telemetry() const;
    OpponentInfo opponent_info() const;
    // The race set-up's four car-id bytes are a key of the World's JSON-bike map.
    bool player_car_is_bike() const;
    // The 88 bike state values, or null while the bike has not written them.
    const double* bike_state();

private:
    void reset_race_record();
    void update_track_progress();

    // The swapped block's image content while a bike's world step runs; kept
    // between frames only for its capacity.
    std::vector<std::uint8_t> blockBeforeStep;
};

}  // namespace rivlox

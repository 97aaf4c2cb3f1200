#pragma once
// Driving a race on the core: the live session of a race, stepping it with
// one input byte per frame, and the replay check of a saved race.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "race_settings.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/reference_race.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"

namespace race {

// Starts `session` on the start data with the settings as a replay stores
// them, the way a replay run sets a session up: the physics settings text of
// the settings, the mask, `trig` and the fixed physics keys, the opponent
// driver per sub-step as the settings say, and the bike model's variant and
// option bits.
bool start_race_session(rivlox::Session& session, const RaceStart& start, const RaceSettings& recorded, int trig,
                        std::string& error);

// Called after every frame with the frame number, its input byte and the
// state hash of the frame.
using FrameCallback = std::function<void(std::int32_t frame, std::uint8_t input, std::uint32_t hash)>;

// Steps one frame per input byte at the settings' sub-step count, with the
// recorded analog inputs of the settings in force, and returns the state
// hash after each frame.
std::vector<std::uint32_t> drive_race(rivlox::Session& session, const std::vector<std::uint8_t>& inputs,
                                      const rivlox::ModeSettings& settings, const FrameCallback& onFrame = {});

// A timed replay run (`run_timed_replay`) on a fresh session started from
// `start` with an empty settings text, with the fixed physics keys `fixed`
// (those of the race it checks).
ReplayCheck check_replay(const RaceStart& start, const std::vector<std::uint8_t>& rpl,
                         const std::vector<std::uint8_t>& rpx, int trig,
                         const rivlox::FixedPhysics& fixed = rivlox::FixedPhysics{});

// Whether the replay `rpl` with `rpx` runs on a session started from `start`:
// the replay run's own checks (the new mode with the floating-point physics,
// the track and the car of the start, settings that apply) on a fresh session,
// without stepping a frame. So a replay that cannot run is refused before a
// race is driven, and a replay check that fails after the race is a real
// difference. False with `why` = the start's or the run's reason.
bool replay_fits_start(const RaceStart& start, const std::vector<std::uint8_t>& rpl,
                       const std::vector<std::uint8_t>& rpx, int trig, std::string& why,
                       const rivlox::FixedPhysics& fixed = rivlox::FixedPhysics{});

// Frames per second of a run, 0 when it took no measurable time.
double frames_per_second(const ReplayCheck& check);

}  // namespace race

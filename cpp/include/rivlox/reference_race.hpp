#pragma once
// Starting the race a reference replay was recorded on: a core start from
// the track file and the cars with the replay's set-up byte 11, or the start
// snapshot its "track" names. The race runner's reference check and the
// game's reference-replay runner both start their races here, and both run
// a replay timed on the started session.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/race_start.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"

namespace race {

struct ReferenceStart {
    bool coreStart = false;
    // A core start's request, its names as the data root spells them.
    RaceRequest request;
    // Why the start was refused. With a core start, `SessionRefused` means the
    // start data was built and the session refused it.
    StartFailure failure;
};

// Starts `session` on the race `reference` names; `rpl` is its replay file.
// False with `out.failure` saying why.
bool start_reference_race(const std::string& root, const Reference& reference, const std::vector<std::uint8_t>& rpl,
                          rivlox::Session& session, ReferenceStart& out);

// A replay run on a session the caller started, timed, with the fixed
// physics keys `fixed` (those of the race it checks). Exceptions of the
// core's step are turned into the run's error.
struct ReplayCheck {
    bool started = false;
    std::string startError;
    rivlox::ReplayRun run;
    double seconds = 0.0;
};
void run_timed_replay(rivlox::Session& session, const std::vector<std::uint8_t>& rpl,
                      const std::vector<std::uint8_t>& rpx, int trig, ReplayCheck& check,
                      const rivlox::FixedPhysics& fixed = rivlox::FixedPhysics{});

}  // namespace race

#pragma once
// Playing a recorded race through a started session.
//
// `run_replay` plays an `.RPL` with its `.RPX` through a session that was
// started from a start snapshot, as fast as the machine allows, and reports
// the state hash after every frame, the hash of the whole image at the end,
// the end position and speed, and warnings about recorded features the run
// does not reproduce. Because the core is bit-reproducible, equal hashes mean
// the same race: the reference-replay check compares them with stored values.
//
// Before it steps, the run checks that the replay fits the snapshot: it must
// come from the new mode with the floating-point physics, the session must
// hold a start snapshot, and the replay's track and car must be the
// snapshot's. A replay that fails a check is not run and leaves the session
// untouched. A run that went through leaves the session at the end of the
// replayed race with the replay's settings text; it can be queried, rewound
// or run again. Exceptions of the world build or of a step are not caught.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/mode_settings.hpp"
#include "rivlox/session.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct ReplayRun {
    bool ok = false;       // the replay was run
    std::string error;     // why it was not run
    std::string warnings;  // each ends in "; "; the reader's warning among them
    std::int32_t framesRun = 0;
    std::int32_t subSteps = 10;              // sub-steps per frame used
    std::vector<std::uint32_t> frameHashes;  // state hash of image bytes 0 .. 0x3D86F after each frame
    std::uint32_t endHash = 0;               // state hash of the whole image after the run
    Vec3 endPosition{};                      // the player's pose position, game units
    double endSpeedMph = 0.0;                // the player's car_speed2 / 256
};

// Plays `rpl` with its extension `rpx` (may be empty) through `session`.
// `trig` is the trigonometry mode handed to the physics settings; `limit` is
// the most frames to run, negative meaning all; `fixed` the physics keys no
// replay holds (a race runner's comparison run plays back with its own).
ReplayRun run_replay(Session& session, const std::vector<std::uint8_t>& rpl, const std::vector<std::uint8_t>& rpx,
                     int trig, int limit, const FixedPhysics& fixed = FixedPhysics{});

}  // namespace rivlox

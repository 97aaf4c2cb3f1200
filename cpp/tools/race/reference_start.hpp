#pragma once
// Starting the race a reference replay was recorded on: a core start from
// the track file and the cars with the replay's set-up byte 11, or the start
// snapshot its "track" names. The race runner's reference check and the
// game's reference-replay runner both start their races here.

#include <cstdint>
#include <vector>

#include "race_start.hpp"
#include "reference_file.hpp"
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

}  // namespace race

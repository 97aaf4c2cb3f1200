// Starting the race of a reference replay, and the timed replay run.
#include "rivlox/reference_race.hpp"

#include <chrono>
#include <exception>

#include "rivlox/message_text.hpp"

namespace race {

// A reference without a core start uses its track name as the snapshot name. Otherwise the race is
// built from a copy of the request in `out`, so respelled names show up there while the reference
// stays unchanged.
bool start_reference_race(const std::string& root, const Reference& reference, const std::vector<std::uint8_t>& rpl,
                          rivlox::Session& session, ReferenceStart& out) {
    out = ReferenceStart{};
    if (!reference.coreStart) return start_from_snapshot(root, reference.track, session, out.failure);

    // The replay's header keeps set-up byte 11 of the start it was recorded on.
    out.coreStart = true;
    out.request = reference.request;
    // Index 11 needs at least 12 bytes; a shorter replay gives 0.
    out.request.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    RaceStart start;
    if (!build_race_start(root, out.request, start, out.failure)) return false;
    std::string message;
    if (!session.start(start.image, start.layer, "", &message)) {
        out.failure = StartFailure{
            StartFailure::Kind::SessionRefused, StartFailure::File::None, {}, {}, utf8_message(message), 0};
        return false;
    }
    return true;
}

void run_timed_replay(rivlox::Session& session, const std::vector<std::uint8_t>& rpl,
                      const std::vector<std::uint8_t>& rpx, int trig, ReplayCheck& check,
                      const rivlox::FixedPhysics& fixed) {
    const auto begin = std::chrono::steady_clock::now();
    try {
        check.run = rivlox::run_replay(session, rpl, rpx, trig, -1, fixed);
    } catch (const std::exception& e) {
        // Starts from a fresh result, so that nothing of an earlier run in `check` remains beside
        // the error text. The time is recorded for failed runs too.
        check.run = rivlox::ReplayRun{};
        check.run.error = utf8_message(e.what());
    }
    check.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace race

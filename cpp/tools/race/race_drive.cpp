// The live race session, frame stepping and the replay check.
#include "race_drive.hpp"

#include <chrono>
#include <exception>

#include "rivlox/message_text.hpp"
#include "rivlox/state_hash.hpp"

namespace race {

// Starts a session for live driving. The settings enter in two ways: as physics JSON given to
// start, and as fields set afterwards, so no frame may be stepped before this returns true.
bool start_race_session(rivlox::Session& session, const RaceStart& start, const RaceSettings& recorded, int trig,
                        std::string& error) {
    const rivlox::ModeSettings& m = recorded.mode;
    if (!session.start(start.image, start.layer,
                       rivlox::physics_settings_json(m, recorded.physActive, trig, recorded.fixed), &error)) {
        error = utf8_message(error);
        return false;
    }
    // As a replay run sets its session up, so that both step the same race.
    session.oppSubSteps = m.subai;
    session.bikeVariant = m.sim ? 2 : 1;
    // NaN counts as not 0.
    session.bikeOptionBits = m.bikePhPresent ? (m.bikeFlags & 0xFF) : 28 + (m.abs != 0 ? 1 : 0) + (m.tc ? 2 : 0);
    if (m.bikeRecPresent) {
        session.replayBikeControls = m.bikeRec;
        session.replayBikeControl = true;
    }
    return true;
}

std::vector<std::uint32_t> drive_race(rivlox::Session& session, const std::vector<std::uint8_t>& inputs,
                                      const rivlox::ModeSettings& settings, const FrameCallback& onFrame) {
    const int n = settings.substeps_per_frame();
    const bool analog = settings.anaRecPresent && !settings.anaRec.empty();
    // Stays empty without analog records, so the loop over sub-steps below does nothing and found
    // remains false.
    std::vector<rivlox::RawSubStepInput> subInputs(analog ? std::size_t(n) : 0);
    std::vector<std::uint32_t> hashes;
    hashes.reserve(inputs.size());
    for (std::size_t f = 0; f < inputs.size(); ++f) {
        bool found = false;
        // A sub-step without a record is reset, or it would keep the value of an earlier frame.
        // With 4 sub-steps and a record just for the third, the other three get default inputs.
        for (std::size_t j = 0; j < subInputs.size(); ++j) {
            if (rivlox::Session::substep_input(settings.anaRec, std::int32_t(f), std::int32_t(j), subInputs[j]))
                found = true;
            else
                subInputs[j] = rivlox::RawSubStepInput{};
        }
        // The buffer is passed if at least one sub-step had a record; otherwise the frame is
        // driven by its input byte alone.
        session.step(inputs[f], found ? subInputs.data() : nullptr, n);
        const std::uint32_t hash =
            session.world ? rivlox::incremental_state_hash(*session.world, 0, rivlox::kFrameHashEnd) : 0u;
        hashes.push_back(hash);
        // Called after the step and the hash, so the callback sees the finished frame.
        if (onFrame) onFrame(std::int32_t(f), inputs[f], hash);
    }
    return hashes;
}

ReplayCheck check_replay(const RaceStart& start, const std::vector<std::uint8_t>& rpl,
                         const std::vector<std::uint8_t>& rpx, int trig, const rivlox::FixedPhysics& fixed) {
    ReplayCheck check;
    rivlox::Session session;
    // The settings text is empty here because the replay brings its own in the RPX, passed to the
    // run below.
    if (!session.start(start.image, start.layer, "", &check.startError)) {
        check.startError = utf8_message(check.startError);
        return check;
    }
    // Lets the caller tell a session that could not start from a replay that failed while running.
    check.started = true;
    run_timed_replay(session, rpl, rpx, trig, check, fixed);
    return check;
}

bool replay_fits_start(const RaceStart& start, const std::vector<std::uint8_t>& rpl,
                       const std::vector<std::uint8_t>& rpx, int trig, std::string& why,
                       const rivlox::FixedPhysics& fixed) {
    // A separate session, dropped on return, so this trial leaves the race's own session
    // untouched.
    rivlox::Session session;
    std::string error;
    if (!session.start(start.image, start.layer, "", &error)) {
        why = utf8_message(error);
        return false;
    }
    // A thrown exception and a run that reports failure both end as false with a reason in why.
    try {
        const rivlox::ReplayRun run = rivlox::run_replay(session, rpl, rpx, trig, 0, fixed);
        if (run.ok) return true;
        why = utf8_message(run.error);
    } catch (const std::exception& e) {
        why = utf8_message(e.what());
    }
    return false;
}

double frames_per_second(const ReplayCheck& check) {
    // With no time measured the rate is 0 instead of a division by zero.
    return check.seconds > 0.0 ? check.run.framesRun / check.seconds : 0.0;
}

}  // namespace race

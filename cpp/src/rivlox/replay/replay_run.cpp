// The replay run: compatibility checks against the start snapshot, then every
// recorded frame stepped through the session with its hashes collected.

#include "rivlox/replay_run.hpp"

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/state_hash.hpp"

namespace rivlox {

namespace {

constexpr const char* kNoNewMode = "replay bez nového režimu / nové fyziky (.RPX chybí nebo bit float = 0)";
constexpr const char* kNoStartImage = "relace bez startovního snímku";
constexpr const char* kTrackDiffers = "trať replaye se liší od tratě startovního snímku";
constexpr const char* kSettingsFailed = "nastavení fyziky replaye nelze použít";

// Track bytes 900 and 1801 are not compared.
constexpr std::size_t kTrackHalf = 900;

// Recorded features a run does not reproduce; each warning ends in "; ".
void feature_warnings(const Replay& replay, const ModeSettings& m, std::string& warnings) {
    if (!m.cars.empty()) warnings += "další auta; ";
    if (m.subMapPresent && !m.subMap.empty()) warnings += "vstup po podkrocích (0xDD); ";
    if (replay.header[kRplOpponent] != 0 && (m.ai2m || m.cc || m.rb || !m.floatOpp))
        warnings += "soupeř (AI v2 / řešič srážek aut / rubberband / fyzika soupeře originálu); ";
}

// Compares the replay's track with the snapshot's, skipping bytes 900 and
// The far pointer comes from the snapshot; bytes outside the image read 0.
bool same_track(const Image& start, const Replay& replay) {
    const std::uint64_t track = ds_get(start, ds::kTrackBufferB).linear();
    for (std::size_t i = 0; i + 1 < kRplTrackSize; ++i) {
        if (i == kTrackHalf) continue;
        if (replay.track[i] != lin_byte(start, track + i)) return false;
    }
    return true;
}

bool same_car(const Image& start, const Replay& replay) {
    for (std::uint32_t i = 0; i < 4; ++i)
        if (replay.header[kRplCarId + i] != ds_get(start, ds::kRaceSetup[race_setup::kCarId[i]])) return false;
    return true;
}

// Option bits of a JSON-defined bike: the recorded ones when the replay has
// them, else bits 2 to 4 with anti-lock (bit 0) and traction control (bit 1).
std::int32_t bike_option_bits(const ModeSettings& m) {
    if (m.bikePhPresent) return m.bikeFlags & 0xFF;
    // NaN counts as not 0.
    return 28 + (m.abs != 0 ? 1 : 0) + (m.tc ? 2 : 0);
}

}  // namespace

ReplayRun run_replay(Session& session, const std::vector<std::uint8_t>& rpl, const std::vector<std::uint8_t>& rpx,
                     int trig, int limit, const FixedPhysics& fixed) {
    ReplayRun run;

    // The classic file. A short input block is a warning, not a reason.
    Replay replay;
    std::string message;
    if (!parse_rpl(rpl.data(), rpl.size(), replay, &message)) {
        run.error = message;
        return run;
    }
    if (!message.empty()) run.warnings += message + "; ";

    // The extension; without one the settings keep their plain values.
    const ReplayExt ext = parse_rpx(rpx.data(), rpx.size());
    const ModeSettings m = mode_settings_from_rpx(ext);

    // Only replays of the new mode with the floating-point physics run.
    if (!m.on || !m.float_) {
        run.error = kNoNewMode;
        return run;
    }

    // Features the run does not reproduce.
    feature_warnings(replay, m, run.warnings);

    // The replay must fit the start snapshot.
    const Image& start = session.startImage;
    if (start.size() < kMinImageSize) {
        run.error = kNoStartImage;
        return run;
    }
    if (!same_track(start, replay)) {
        run.error = kTrackDiffers;
        return run;
    }
    if (!same_car(start, replay)) {
        run.error = "auto replaye (" + rpl_car_id(replay.header) + ") se liší od auta startovního snímku";
        return run;
    }
    if (replay.header[kRplOpponent] != ds_get(start, ds::kRaceSetup[race_setup::kOpponent]))
        run.warnings += "soupeř replaye se liší od startovního snímku; ";

    // The replay's settings. A text that does not apply would run the race
    // on the session's old settings and report hashes of another race.
    if (!session.apply_settings(physics_settings_json(m, ext.phys_active, trig, fixed))) {
        run.error = kSettingsFailed;
        return run;
    }
    session.oppSubSteps = m.subai;
    session.build_world();

    // Bike model and the recorded bike controls.
    session.bikeVariant = m.sim ? 2 : 1;
    session.bikeOptionBits = bike_option_bits(m);
    session.replayBikeControls = m.bikeRecPresent ? m.bikeRec : std::vector<BikeControlRecord>{};
    session.replayBikeControl = true;

    // Sub-steps, frames and the analog inputs.
    const int n = m.substeps_per_frame();
    run.subSteps = n;
    std::size_t frames = replay.inputs.size();
    if (limit >= 0 && std::size_t(limit) < frames) frames = std::size_t(limit);
    const bool analog = m.anaRecPresent && !m.anaRec.empty();

    // Every frame with its recorded input byte and analog inputs.
    std::vector<RawSubStepInput> inputs(analog && n > 0 ? std::size_t(n) : 0);
    run.frameHashes.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        bool found = false;
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            // No input in force there: the all-zero input.
            if (Session::substep_input(m.anaRec, std::int32_t(f), std::int32_t(j), inputs[j]))
                found = true;
            else
                inputs[j] = RawSubStepInput{};
        }
        session.step(replay.inputs[f], found ? inputs.data() : nullptr, n);
        run.frameHashes.push_back(session.world ? incremental_state_hash(*session.world, 0, kFrameHashEnd) : 0u);
    }

    // The end state.
    run.framesRun = std::int32_t(frames);
    run.endPosition = session.player_pose().position;
    if (session.world) {
        World& world = *session.world;
        run.endHash = incremental_state_hash(world, 0, kWholeImage);
        run.endSpeedMph = world.player.car_speed2 / 256;
        if (world.sceneProblemCount != 0) run.warnings += "jádro: " + world.firstSceneProblem + "; ";
    }

    // Done.
    run.ok = true;
    return run;
}

}  // namespace rivlox

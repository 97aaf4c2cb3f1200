// The replay run: its checks against the start snapshot, its warnings, and a
// recorded race played back bit for bit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace rivlox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The error expected by the three rows of the first test that have no extension, the mode off or
// float_ off. Error and warning texts are compared whole, so a change of wording in run_replay
// must be made here too.
constexpr const char* kNoNewMode = "replay bez nového režimu / nové fyziky (.RPX chybí nebo bit float = 0)";
// Ends in "; " because the warnings are joined into one string, as WarningsInOrder shows.
constexpr const char* kOpponentFeatures = "soupeř (AI v2 / řešič srážek aut / rubberband / fyzika soupeře originálu); ";
// The whole zero image after a world build: only DS:0x9119 is 1.
constexpr std::uint32_t kZeroImageBuiltHash = 0x3225578Au;

// The track pointer in it is zero as well, so track_of reads from linear address 0 and gets a
// track of zeros.
Image zero_image() { return Image(kMinImageSize, 0); }

// The track bytes of a start image, at its far pointer DS:0x8C86.
Bytes track_of(const Image& image) {
    // The pointer is taken from the image rather than assumed, so a test can move the track by
    // setting kTrackBufferB before it calls rpl_for.
    Bytes track(kRplTrackSize);
    lin_read(image, ds_get(image, ds::kTrackBufferB).linear(), track.data(), track.size());
    return track;
}

// The replay's track comes from the image itself, so it agrees with a session started on the same
// image until a test alters a byte.
Bytes rpl_for(const Image& image, const Bytes& inputs) { return write_rpl(image, track_of(image), inputs); }

// The defaults have the mode and float_ on, which a run needs; a plain ModeSettings{} is refused,
// as the "mode off" row below shows.
ModeSettings replay_settings() {
    ModeSettings m;
    default_mode_settings(m);
    return m;
}

Bytes rpx_for(const ModeSettings& m) { return write_rpx(rpx_from_mode_settings(m, default_phys_active())); }

// One byte per frame in a fixed pattern that stays under 0x80: 0, 37, 74, 111, then 148 & 0x7F =
// 20.
Bytes some_inputs(std::size_t frames) {
    Bytes inputs(frames);
    for (std::size_t f = 0; f < frames; ++f) inputs[f] = std::uint8_t((f * 37) & 0x7F);
    return inputs;
}

// The session is started on the zero image before the test body runs. run_replay compares the
// replay with the session's start image, so a test that needs another image there starts a session
// of its own.
class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override { start(session, zero_image()); }

    // Must return void, since ASSERT_TRUE leaves the function with a bare return. A fatal failure
    // here during SetUp keeps the test body from running.
    static void start(Session& s, const Image& image, const std::string& settings = "") {
        std::string error;
        ASSERT_TRUE(s.start(image, "", settings, &error)) << error;
    }

    Session session;
};

TEST_F(ReplayRunTest, ReasonsThatStopTheRunLeaveTheSessionUntouched) {
    const Image image = zero_image();
    const Bytes rpl = rpl_for(image, some_inputs(5));
    const Bytes rpx = rpx_for(replay_settings());
    ModeSettings classic = replay_settings();
    // The mode stays on and only float_ goes, so this row reaches the physics condition and not
    // the one for the mode.
    classic.float_ = false;
    Bytes otherTrack = rpl;
    // The track block follows the header directly; its byte 3 is 0 in the snapshot, so 1 is enough
    // to make the tracks differ.
    otherTrack[kRplHeaderSize + 3] = 1;
    Bytes otherCar = rpl;
    // The car's name is the first four bytes of the header. A zero ends it early, so the message
    // must say AB and leave out the D behind the zero.
    otherCar[0] = 'A';
    otherCar[1] = 'B';
    otherCar[2] = 0;
    otherCar[3] = 'D';
    Bytes longCar = rpl;
    // W, X, Y, Z fill all four bytes with no zero after them, so the reader has to stop at four by
    // itself.
    for (int i = 0; i < 4; ++i) longCar[i] = std::uint8_t('W' + i);

    struct Case {
        const char* name;
        Bytes rpl;
        Bytes rpx;
        const char* error;
    };
    const Case cases[] = {
        {"no extension", rpl, {}, kNoNewMode},
        {"mode off", rpl, rpx_for(ModeSettings{}), kNoNewMode},
        {"classic physics", rpl, rpx_for(classic), kNoNewMode},
        {"file too short", Bytes(rpl.begin(), rpl.begin() + 1827), rpx, "RPL: kratší než hlavička + trať (1828 B)"},
        {"other track", otherTrack, rpx, "trať replaye se liší od tratě startovního snímku"},
        {"other car", otherCar, rpx, "auto replaye (AB) se liší od auta startovního snímku"},
        {"other car of four characters", longCar, rpx, "auto replaye (WXYZ) se liší od auta startovního snímku"},
    };
    // One live frame first, so that the session differs from a freshly started one; a refused run
    // that reset it would then show in frame and in the hash.
    ASSERT_TRUE(session.step_frame(1, 10) >= 0);
    const std::string settingsBefore = session.settingsJson;
    // The address is kept beside the hash: a world rebuilt with equal contents would pass the hash
    // but not the pointer comparison.
    const World* worldBefore = session.world.get();
    const std::uint32_t hashBefore = state_hash(*session.world, 0, kWholeImage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Limit -1 asks for all five frames, so framesRun == 0 below is the work of the refusal
        // and not of the limit.
        const ReplayRun run = run_replay(session, c.rpl, c.rpx, 1, -1);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.error, c.error);
        EXPECT_EQ(run.framesRun, 0);
        EXPECT_TRUE(run.frameHashes.empty());
        EXPECT_EQ(session.settingsJson, settingsBefore);
        EXPECT_EQ(session.world.get(), worldBefore);
        EXPECT_EQ(session.frame, 1);
        EXPECT_EQ(state_hash(*session.world, 0, kWholeImage), hashBefore);
    }
}

// The warning about extra cars is raised before the missing start image stops the run, and the
// failed run still hands it back.
TEST_F(ReplayRunTest, SessionWithoutStartImageKeepsTheWarningsGathered) {
    ModeSettings m = replay_settings();
    m.cars = {ExtraCar{}};
    Session empty;
    const ReplayRun run = run_replay(empty, rpl_for(zero_image(), some_inputs(2)), rpx_for(m), 1, -1);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "relace bez startovního snímku");
    EXPECT_EQ(run.warnings, "další auta; ");
}

// With limit 0 the world is still rebuilt and the settings applied; only the stepping is left out.
// So endHash is that of the newly built world, and frame is 0.
TEST_F(ReplayRunTest, LimitZeroRunsNoFrameAndGivesTheFreshWorld) {
    const ReplayRun run = run_replay(session, rpl_for(zero_image(), some_inputs(8)), rpx_for(replay_settings()), 1, 0);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.warnings, "");
    EXPECT_EQ(run.framesRun, 0);
    EXPECT_TRUE(run.frameHashes.empty());
    EXPECT_EQ(run.endHash, kZeroImageBuiltHash);
    EXPECT_EQ(run.subSteps, 10);
    EXPECT_EQ(run.endSpeedMph, 0.0);
    EXPECT_EQ(session.frame, 0);
    // The session keeps the replay's settings text.
    const Bytes rpx = rpx_for(replay_settings());
    // The expected text is built from the decoded extension, not from replay_settings(), because
    // the file does not bring back every default: ch6v, for one, is stored only along with ch6.
    EXPECT_EQ(session.settingsJson, physics_settings_json(mode_settings_from_rpx(parse_rpx(rpx.data(), rpx.size())),
                                                          default_phys_active(), 1));
}

// A negative limit means all frames, and a limit beyond the recording is cut to its length: 100
// gives 6. The four runs share one session, so frame and inputs must start afresh each time
// instead of adding up.
TEST_F(ReplayRunTest, FramesToRunFollowTheLimit) {
    const Bytes inputs = some_inputs(6);
    const Bytes rpl = rpl_for(zero_image(), inputs);
    const Bytes rpx = rpx_for(replay_settings());
    for (const auto& [limit, frames] : {std::pair{-1, 6}, std::pair{3, 3}, std::pair{6, 6}, std::pair{100, 6}}) {
        SCOPED_TRACE(limit);
        const ReplayRun run = run_replay(session, rpl, rpx, 1, limit);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.framesRun, frames);
        EXPECT_EQ(run.frameHashes.size(), std::size_t(frames));
        EXPECT_EQ(session.frame, frames);
        EXPECT_EQ(session.inputs, Bytes(inputs.begin(), inputs.begin() + frames));
    }
}

// The reader's warning about a short input block is a warning: it goes to
// `warnings`, and `error` stays empty for a run that went through.
TEST_F(ReplayRunTest, ShortInputBlockIsAWarningOfASuccessfulRun) {
    Bytes rpl = rpl_for(zero_image(), some_inputs(10));
    // The inputs are the last block, one byte per frame: 10 less 6 leaves 4, while the header
    // still says 10.
    rpl.resize(rpl.size() - 6);
    const ReplayRun run = run_replay(session, rpl, rpx_for(replay_settings()), 1, -1);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.warnings, "RPL: méně vstupů než počet snímků v hlavičce; ");
    EXPECT_EQ(run.framesRun, 4);
}

// Fixes the order of the joined warnings: the reader's own first, then extra cars, sub-step
// inputs, opponent features, and last the opponent that differs from the snapshot. With limit 0
// they are complete before any frame is run.
TEST_F(ReplayRunTest, WarningsInOrder) {
    Image image = zero_image();
    ds_set(image, ds::kRaceSetup[race_setup::kOpponent], 0);
    Bytes rpl = rpl_for(image, some_inputs(3));
    rpl[kRplOpponent] = 2;  // the replay had an opponent the snapshot has not
    Bytes rpl2 = rpl;
    // Two recorded inputs for three frames in the header bring the reader's warning to the front.
    rpl2.resize(rpl2.size() - 1);
    ModeSettings m = replay_settings();
    m.cars = {ExtraCar{}};
    m.subMap = {SubMapEntry{1, 2, 3}};
    const ReplayRun run = run_replay(session, rpl2, rpx_for(m), 1, 0);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.warnings, std::string("RPL: méně vstupů než počet snímků v hlavičce; ") + "další auta; " +
                                "vstup po podkrocích (0xDD); " + kOpponentFeatures +
                                "soupeř replaye se liší od startovního snímku; ");

    // An empty sub-step map and no opponent give no warning.
    m.cars.clear();
    m.subMap.clear();
    // The defaults still ask for opponent features such as ai2m, but this replay has no opponent,
    // so they raise nothing.
    EXPECT_EQ(run_replay(session, rpl_for(image, some_inputs(3)), rpx_for(m), 1, 0).warnings, "");
}

TEST_F(ReplayRunTest, OpponentWithClassicPhysicsStillRuns) {
    Image image = zero_image();
    ds_set(image, ds::kRaceSetup[race_setup::kOpponent], 1);
    // The fixture's snapshot has no opponent and would add the warning about differing opponents;
    // this session has the same one as the replay.
    Session withOpponent;
    start(withOpponent, image);
    ModeSettings m = replay_settings();
    // With these three off, floatOpp alone decides about the warning: off it appears, on it is
    // gone, as the second run shows.
    m.ai2m = m.cc = m.rb = false;
    m.floatOpp = false;
    const ReplayRun run = run_replay(withOpponent, rpl_for(image, some_inputs(3)), rpx_for(m), 1, -1);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.warnings, kOpponentFeatures);
    EXPECT_EQ(run.framesRun, 3);

    m.floatOpp = true;
    EXPECT_EQ(run_replay(withOpponent, rpl_for(image, some_inputs(3)), rpx_for(m), 1, 0).warnings, "");
}

// Two bytes of the track block are exempt from the comparison. Byte 1800, right beside 1801, is
// compared, so the exemption must not grow into a range.
TEST_F(ReplayRunTest, TrackBytes900And1801AreNotCompared) {
    // The snapshot's track lies elsewhere; its far pointer says where.
    Image image = zero_image();
    // Offset first, then segment: 0x5000 * 16 + 0x0010 = 0x50010, the address filled on the next
    // line. The pattern 1, 14, 27 and so on keeps a track read from a wrong, zeroed place from
    // passing.
    ds_set(image, ds::kTrackBufferB, FarPtr{0x0010, 0x5000});
    for (std::size_t i = 0; i < kRplTrackSize; ++i) image[0x50010 + i] = std::uint8_t(i * 13 + 1);
    Session s;
    start(s, image);
    Bytes rpl = rpl_for(image, some_inputs(2));
    rpl[kRplHeaderSize + 900] ^= 0xFF;
    rpl[kRplHeaderSize + 1801] ^= 0xFF;
    EXPECT_TRUE(run_replay(s, rpl, rpx_for(replay_settings()), 1, -1).ok);
    // The two earlier flips stay in, so it is this third one that turns success into the error.
    rpl[kRplHeaderSize + 1800] ^= 0xFF;
    EXPECT_EQ(run_replay(s, rpl, rpx_for(replay_settings()), 1, -1).error,
              "trať replaye se liší od tratě startovního snímku");
}

TEST_F(ReplayRunTest, TrackPointerPastTheImageReadsZeros) {
    Image image = zero_image();
    ds_set(image, ds::kTrackBufferB, FarPtr{0xFFFF, 0xFFFF});  // 0x10FFEF: the track runs off the image
    Session s;
    start(s, image);
    // The zeros are given outright and not through track_of, which would read the same pointer and
    // so could agree with the run whatever it returned.
    const Bytes rpl = write_rpl(image, Bytes(kRplTrackSize, 0), some_inputs(1));
    EXPECT_TRUE(run_replay(s, rpl, rpx_for(replay_settings()), 1, -1).ok);
}

// 1000 Hz over 50 sub-steps makes 20 frames a second. The count must reach the session too, not
// only the result.
TEST_F(ReplayRunTest, SubStepsFollowTheReplayRate) {
    ModeSettings m = replay_settings();
    m.hz = 1000;
    const ReplayRun run = run_replay(session, rpl_for(zero_image(), some_inputs(2)), rpx_for(m), 1, -1);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.subSteps, 50);
    EXPECT_EQ(session.subSteps, 50);
}

// Without a stored flag byte the option bits are worked out from the settings: 28 as the base, 1
// more for abs and 2 more for tc, so 28 with both off and 31 with both on. The replays hold no
// inputs; the settings are handed over even when no frame runs.
TEST_F(ReplayRunTest, BikeSettingsGoToTheSession) {
    ModeSettings m = replay_settings();
    m.sim = true;
    m.abs = 0;
    m.tc = false;
    ASSERT_TRUE(run_replay(session, rpl_for(zero_image(), {}), rpx_for(m), 1, -1).ok);
    EXPECT_EQ(session.bikeVariant, 2);
    EXPECT_EQ(session.bikeOptionBits, 28);
    EXPECT_TRUE(session.replayBikeControl);
    EXPECT_TRUE(session.replayBikeControls.empty());

    m.sim = false;
    m.abs = 1;
    m.tc = true;
    ASSERT_TRUE(run_replay(session, rpl_for(zero_image(), {}), rpx_for(m), 1, -1).ok);
    EXPECT_EQ(session.bikeVariant, 1);
    EXPECT_EQ(session.bikeOptionBits, 31);

    // A stored flag byte takes the place of the computed bits, which would be 31 here. The file
    // keeps one byte of it, so 0x1F5 arrives as 0xF5.
    m.bikePhPresent = true;
    m.bikeFlags = 0x1F5;
    m.bikeRecPresent = true;
    m.bikeRec = {{0, 10}, {4, -20}};
    ASSERT_TRUE(run_replay(session, rpl_for(zero_image(), {}), rpx_for(m), 1, -1).ok);
    EXPECT_EQ(session.bikeOptionBits, 0xF5);
    EXPECT_EQ(session.replayBikeControls, m.bikeRec);
}

// A race stepped live, saved with the writers and played back on a fresh
// session gives the same hash after every frame and the same end state.
TEST(ReplayRunRecording, RecordedRaceReproducesItsHashes) {
    const Image image = zero_image();
    ModeSettings m = replay_settings();
    // The settings as the extension brings them back: the live race runs on these.
    const Bytes plainRpx = rpx_for(m);
    // The file cannot hold every setting, so a live race on the original m could differ from its
    // own replay.
    const ModeSettings decoded = mode_settings_from_rpx(parse_rpx(plainRpx.data(), plainRpx.size()));
    const int trig = 1;
    const int n = decoded.substeps_per_frame();

    Session live;
    std::string error;
    ASSERT_TRUE(live.start(image, "", physics_settings_json(decoded, default_phys_active(), trig), &error)) << error;
    // These four fields are set by hand because the live session gets no run_replay call, which
    // sets up the replayed one from the extension.
    live.oppSubSteps = decoded.subai;
    live.bikeVariant = decoded.sim ? 2 : 1;
    live.bikeOptionBits = 28 + 1 + 2;  // anti-lock and traction control on
    live.replayBikeControl = true;
    std::vector<std::uint32_t> liveHashes;
    for (int f = 0; f < 45; ++f) {
        std::vector<RawSubStepInput> analog(static_cast<std::size_t>(n));
        // Three stretches: no analog input before frame 10 and from 35 on, moving values in 10 to
        // 29, and value-initialised slots in 30 to 34, so that both switching over and letting go
        // are recorded.
        if (f >= 10 && f < 30) {
            // The second field goes from -15000 at frame 10 to 13500 at frame 29, and j makes it
            // change in each sub-step, so the replay must hit the right sub-step and not just the
            // right frame.
            for (int j = 0; j < n; ++j) analog[std::size_t(j)] = RawSubStepInput{3, (f - 20) * 1500 + j, 40000, 0, 0};
        }
        // The conditional takes in the whole right side: frames 0, 7, 14 and so on give 0x02
        // alone, the others 0x01, with 0x04 added on multiples of 3. Frame 3 gives 0x05, frame 21
        // only 0x02.
        const std::uint8_t input = std::uint8_t(f % 7 == 0 ? 0x02 : 0x01 | (f % 3 == 0 ? 0x04 : 0));
        live.step(input, f >= 10 && f < 35 ? analog.data() : nullptr, n);
        // Hashed over the range up to kFrameHashEnd, as the run's frameHashes must be to compare
        // equal; the end state below is compared over the whole image.
        liveHashes.push_back(state_hash(*live.world, 0, kFrameHashEnd));
    }
    // Without recorded changes the analog part of the replay would go untested and the test would
    // still pass.
    ASSERT_FALSE(live.analogChanges.empty());

    m.anaRecPresent = true;
    m.anaRec = live.analogChanges;
    const Bytes rpl = write_rpl(live.startImage, track_of(live.startImage), live.inputs);
    const Bytes rpx = rpx_for(m);
    ASSERT_FALSE(rpl.empty());
    ASSERT_FALSE(rpx.empty());

    Session fresh;
    // Started with no settings, so what the replay runs on can come only from the extension.
    ASSERT_TRUE(fresh.start(image, "", "", &error)) << error;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);  // a run can be run again on the same session
        const ReplayRun run = run_replay(fresh, rpl, rpx, trig, -1);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.warnings, "");
        EXPECT_EQ(run.framesRun, 45);
        EXPECT_EQ(run.subSteps, n);
        EXPECT_EQ(run.frameHashes, liveHashes);
        EXPECT_EQ(run.endHash, state_hash(*live.world, 0, kWholeImage));
        EXPECT_EQ(run.endSpeedMph, live.world->player.car_speed2 / 256);
        const CarPose pose = live.player_pose();
        EXPECT_EQ(run.endPosition.x, pose.position.x);
        EXPECT_EQ(run.endPosition.y, pose.position.y);
        EXPECT_EQ(run.endPosition.z, pose.position.z);
        EXPECT_EQ(fresh.inputs, live.inputs);
        EXPECT_EQ(fresh.analogChanges, live.analogChanges);
        // The texts can be equal only because the live race was started on the decoded settings.
        EXPECT_EQ(fresh.settingsJson, live.settingsJson);
    }
}

}  // namespace
}  // namespace rivlox

// The committed reference replays: every one is played back through a fresh
// session and must give the recorded state hash after every frame and the
// recorded end hash. The test suite runs under GCC -O2 and Clang -O0, so
// these traces are what holds the core bit for bit across compilers and
// optimisation levels. Each reference's input script, raced live, must also
// give the same trace, so that the references can be made again from what is
// committed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "race/input_script.hpp"
#include "race/race_drive.hpp"
#include "race/race_settings.hpp"
#include "race/runner_files.hpp"
#include "reference_names.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace {

using reference_test::kReplays;
using reference_test::kRoot;
using reference_test::reference_names;

struct LoadedReference {
    race::Reference ref;
    std::vector<std::uint8_t> rpl, rpx;
    race::RaceStart start;
};

void load(const std::string& name, LoadedReference& out) {
    const std::string base = kReplays + "/" + name;
    std::string text, error;
    ASSERT_TRUE(race::read_text_file(base + ".ref.json", text, error)) << error;
    ASSERT_TRUE(race::parse_reference(text, out.ref, error)) << error;
    ASSERT_TRUE(out.ref.coreStart) << name << ": the references start from the track file and the car";
    ASSERT_TRUE(race::read_file(base + ".RPL", out.rpl, error)) << error;
    ASSERT_TRUE(race::read_file(base + ".RPX", out.rpx, error)) << error;
    race::RaceRequest request = out.ref.request;
    request.setupByte11 = out.rpl.size() >= 12 ? out.rpl[11] : 0;
    ASSERT_TRUE(race::build_race_start(kRoot, request, out.start, error)) << error;
}

// Every frame hash and the end hash; the first differing frame is named.
void expect_trace(const race::Reference& ref, const std::vector<std::uint32_t>& hashes, std::uint32_t endHash,
                  const std::string& what) {
    ASSERT_TRUE(ref.hasHashes);
    ASSERT_EQ(hashes.size(), ref.hashes.size()) << what << ": frames";
    for (std::size_t f = 0; f < hashes.size(); ++f) {
        if (ref.hashes[f] != hashes[f]) {
            ADD_FAILURE() << what << ": first differing hash in frame " << f;
            return;
        }
    }
    EXPECT_EQ(ref.endHash, endHash) << what << ": end hash";
}

class ReferenceReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceReplay, ReplayGivesEveryRecordedHash) {
    LoadedReference r;
    ASSERT_NO_FATAL_FAILURE(load(GetParam(), r));
    rivlox::Session session;
    std::string error;
    ASSERT_TRUE(session.start(r.start.image, r.start.layer, "", &error)) << error;
    const rivlox::ReplayRun run = rivlox::run_replay(session, r.rpl, r.rpx, r.ref.trig, -1);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.warnings, "") << "a reference must not rest on features the replay run does not reproduce";
    expect_trace(r.ref, run.frameHashes, run.endHash, "replay");
    EXPECT_TRUE(race::compare_with_reference(r.ref, run).match);
}

TEST_P(ReferenceReplay, ScriptRacedLiveGivesTheSameTrace) {
    LoadedReference r;
    ASSERT_NO_FATAL_FAILURE(load(GetParam(), r));
    const std::string base = kReplays + "/" + GetParam();
    std::string script, settingsText, error;
    ASSERT_TRUE(race::read_text_file(base + ".script", script, error)) << error;
    if (race::file_exists(base + ".settings.json")) {
        ASSERT_TRUE(race::read_text_file(base + ".settings.json", settingsText, error)) << error;
    }
    std::vector<std::uint8_t> inputs, rpx;
    ASSERT_TRUE(race::parse_input_script(script, inputs, error)) << error;
    race::RaceSettings settings, recorded;
    ASSERT_TRUE(race::read_race_settings(settingsText, settings, error)) << error;
    ASSERT_TRUE(race::as_recorded(settings, recorded, rpx, error)) << error;

    // The committed replay holds exactly the script's inputs and settings.
    rivlox::Replay replay;
    ASSERT_TRUE(rivlox::parse_rpl(r.rpl.data(), r.rpl.size(), replay));
    EXPECT_EQ(replay.inputs, inputs);
    EXPECT_EQ(rpx, r.rpx);

    rivlox::Session session;
    ASSERT_TRUE(race::start_race_session(session, r.start, recorded, r.ref.trig, error)) << error;
    const std::vector<std::uint32_t> hashes = race::drive_race(session, inputs, recorded.mode);
    ASSERT_TRUE(session.world);
    expect_trace(r.ref, hashes, rivlox::state_hash(*session.world, 0, rivlox::kWholeImage), "live race");
}

// An empty set fails in ReferenceSet below, not as a missing instantiation.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferenceReplay);
INSTANTIATE_TEST_SUITE_P(Committed, ReferenceReplay, ::testing::ValuesIn(reference_names()),
                         [](const ::testing::TestParamInfo<std::string>& name) { return name.param; });

// The set covers more than one track and car, and the opponent.
TEST(ReferenceSet, CoversTracksCarsAndTheOpponent) {
    const std::vector<std::string> names = reference_names();
    EXPECT_GE(names.size(), 3u);
    std::set<std::string> tracks, cars;
    bool opponent = false;
    for (const std::string& name : names) {
        LoadedReference r;
        ASSERT_NO_FATAL_FAILURE(load(name, r));
        tracks.insert(r.ref.request.track);
        cars.insert(r.ref.request.car);
        opponent = opponent || r.ref.request.opponent >= 1;
    }
    EXPECT_GE(tracks.size(), 2u);
    EXPECT_GE(cars.size(), 2u);
    EXPECT_TRUE(opponent);
}

}  // namespace

// How far the incremental frame hash carries on the races users run: after
// each frame of a reference race it must resume, nearly always, past the
// first quarter of the hashed image, because a frame changes only the car
// records and what the car routines keep beside them (the exact surfaces'
// scratch plane and rewritten records go back at the end of every step).
// The hashes themselves are the reference's, so the memo's value is the
// full hash's all along.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "race/input_script.hpp"
#include "race/race_drive.hpp"
#include "race/race_settings.hpp"
#include "race/runner_files.hpp"
#include "records/world.hpp"
#include "reference_names.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace {

using reference_test::kReplays;
using reference_test::kRoot;

struct ResumeCount {
    std::size_t frames = 0;
    std::size_t pastQuarter = 0;
};

// Races the reference's script live and counts the frames whose hash
// resumed at a block past the first quarter of the frame hash's range.
ResumeCount race_and_count(const std::string& name) {
    const std::string base = kReplays + "/" + name;
    std::string text, script, settingsText, error;
    race::Reference ref;
    ResumeCount count;
    EXPECT_TRUE(race::read_text_file(base + ".ref.json", text, error)) << error;
    EXPECT_TRUE(race::parse_reference(text, ref, error)) << error;
    std::vector<std::uint8_t> rpl;
    EXPECT_TRUE(race::read_file(base + ".RPL", rpl, error)) << error;
    race::RaceRequest request = ref.request;
    request.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    race::RaceStart start;
    EXPECT_TRUE(race::build_race_start(kRoot, request, start, error)) << error;
    EXPECT_TRUE(race::read_text_file(base + ".script", script, error)) << error;
    if (race::file_exists(base + ".settings.json")) {
        EXPECT_TRUE(race::read_text_file(base + ".settings.json", settingsText, error)) << error;
    }
    std::vector<std::uint8_t> inputs, rpx;
    EXPECT_TRUE(race::parse_input_script(script, inputs, error)) << error;
    race::RaceSettings settings, recorded;
    EXPECT_TRUE(race::read_race_settings(settingsText, settings, error)) << error;
    EXPECT_TRUE(race::as_recorded(settings, recorded, rpx, error)) << error;
    rivlox::Session session;
    EXPECT_TRUE(race::start_race_session(session, start, recorded, ref.trig, error)) << error;
    if (testing::Test::HasFailure()) return count;

    const std::size_t quarter = rivlox::kFrameHashEnd / 4;
    const std::vector<std::uint32_t> hashes =
        race::drive_race(session, inputs, recorded.mode, [&](std::int32_t, std::uint8_t, std::uint32_t) {
            ++count.frames;
            if (session.world->hashCache.lastResume * rivlox::StateHashCache::kBlockSize >= quarter)
                ++count.pastQuarter;
        });
    EXPECT_EQ(hashes.size(), ref.hashes.size()) << name;
    for (std::size_t f = 0; f < hashes.size() && f < ref.hashes.size(); ++f)
        if (!ref.hashes[f] || hashes[f] != *ref.hashes[f]) {
            ADD_FAILURE() << name << ": frame " << f << " hash differs from the reference";
            break;
        }
    return count;
}

// The demo race (the default model on the mesh path of OKRUH) and the
// classic model's lap, which reads and writes the most surfaces per frame.
TEST(HashResume, FrameHashesOfTheSampleLapsResumePastTheFirstQuarter) {
    for (const char* name : {"YKREF_OKRUH_ZUBR_TM", "YKREF_OKRUH_ZUBR"}) {
        const ResumeCount count = race_and_count(name);
        ASSERT_GT(count.frames, 1000u) << name;
        EXPECT_GE(double(count.pastQuarter), 0.95 * double(count.frames))
            << name << ": " << count.pastQuarter << " of " << count.frames << " frames";
    }
}

}  // namespace

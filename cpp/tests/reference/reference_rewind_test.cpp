// Every committed reference raced again from its script with rewinds on the
// way: after each rewind the session steps the recorded frames once more
// and every frame hash, the first pass's and the re-stepped ones', must be
// the reference's. Keyframes carry the whole floating-point state of the
// car models (yaw rate, wheel spins, clutch, anti-lock and traction-control
// memory, the roll-over state), so a rewound race drives on exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace {

using reference_test::kReplays;
using reference_test::kRoot;
using reference_test::reference_names;

class ReferenceRewind : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceRewind, RewoundRaceGivesEveryRecordedHash) {
    const std::string base = kReplays + "/" + GetParam();
    std::string text, script, settingsText, error;
    race::Reference ref;
    ASSERT_TRUE(race::read_text_file(base + ".ref.json", text, error)) << error;
    ASSERT_TRUE(race::parse_reference(text, ref, error)) << error;
    ASSERT_TRUE(ref.hasHashes);
    std::vector<std::uint8_t> rpl;
    ASSERT_TRUE(race::read_file(base + ".RPL", rpl, error)) << error;
    race::RaceRequest request = ref.request;
    request.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    race::RaceStart start;
    ASSERT_TRUE(race::build_race_start(kRoot, request, start, error)) << error;
    ASSERT_TRUE(race::read_text_file(base + ".script", script, error)) << error;
    if (race::file_exists(base + ".settings.json")) {
        ASSERT_TRUE(race::read_text_file(base + ".settings.json", settingsText, error)) << error;
    }
    std::vector<std::uint8_t> inputs, rpx;
    ASSERT_TRUE(race::parse_input_script(script, inputs, error)) << error;
    race::RaceSettings settings, recorded;
    ASSERT_TRUE(race::read_race_settings(settingsText, settings, error)) << error;
    ASSERT_TRUE(race::as_recorded(settings, recorded, rpx, error)) << error;
    ASSERT_EQ(inputs.size(), ref.hashes.size());

    rivlox::Session session;
    session.keyInterval = 7;
    ASSERT_TRUE(race::start_race_session(session, start, recorded, ref.trig, error)) << error;
    const int subSteps = recorded.mode.substeps_per_frame();
    // A rewind of 1 to 45 frames every 61 frames; the first pass and every
    // re-stepped frame are checked.
    int rewinds = 0;
    std::int32_t nextRewind = 61;
    while (session.frame < std::int32_t(inputs.size())) {
        const std::int32_t f = session.frame;
        session.step_frame(inputs[std::size_t(f)], subSteps);
        ASSERT_EQ(rivlox::state_hash(*session.world, 0, rivlox::kFrameHashEnd), ref.hashes[std::size_t(f)])
            << GetParam() << ": frame " << f << " after " << rewinds << " rewinds";
        if (session.frame == nextRewind) {
            session.rewind(1 + (rewinds * 17) % 45);
            ++rewinds;
            nextRewind += 61;
        }
    }
    EXPECT_GT(rewinds, 5);
    EXPECT_EQ(rivlox::state_hash(*session.world, 0, rivlox::kWholeImage), ref.endHash) << GetParam();
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferenceRewind);
INSTANTIATE_TEST_SUITE_P(Committed, ReferenceRewind, ::testing::ValuesIn(reference_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace

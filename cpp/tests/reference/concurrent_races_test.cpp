// Sessions on different threads share nothing: two reference races played
// back at the same time, again and again, each give their committed trace,
// while two more threads use the two trigonometry variants side by side.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "rivlox/det_math.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"

namespace {

const std::string kRoot = YELK_SOURCE_DIR;
constexpr int kRounds = 5;

struct Reference {
    race::Reference ref;
    std::vector<std::uint8_t> rpl, rpx;
    race::RaceStart start;
};

Reference load(const std::string& name) {
    Reference r;
    const std::string base = kRoot + "/data/replays/" + name;
    std::string text, error;
    EXPECT_TRUE(race::read_text_file(base + ".ref.json", text, error)) << error;
    EXPECT_TRUE(race::parse_reference(text, r.ref, error)) << error;
    EXPECT_TRUE(race::read_file(base + ".RPL", r.rpl, error)) << error;
    EXPECT_TRUE(race::read_file(base + ".RPX", r.rpx, error)) << error;
    race::RaceRequest request = r.ref.request;
    request.setupByte11 = r.rpl.size() >= 12 ? r.rpl[11] : 0;
    EXPECT_TRUE(race::build_race_start(kRoot, request, r.start, error)) << error;
    return r;
}

// Plays the reference back `kRounds` times on a fresh session each; the
// text of the first difference from the committed trace, or "".
std::string replay_rounds(const Reference& r) {
    for (int round = 0; round < kRounds; ++round) {
        rivlox::Session session;
        std::string error;
        if (!session.start(r.start.image, r.start.layer, "", &error)) return "start: " + error;
        const rivlox::ReplayRun run = rivlox::run_replay(session, r.rpl, r.rpx, r.ref.trig, -1);
        if (!run.ok) return "replay: " + run.error;
        const race::Comparison c = race::compare_with_reference(r.ref, run);
        if (!c.match)
            return "round " + std::to_string(round) + ": first differing hash in frame " +
                   std::to_string(c.firstDifference);
    }
    return "";
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// An angle at which the two sine variants differ in the last bit.
constexpr double kSplitAngle = 0.117;

TEST(ConcurrentRaces, TwoReferencesOnTwoThreadsEachGiveTheirTrace) {
    ASSERT_FALSE(same_bits(rivlox::det_sin_table(kSplitAngle), rivlox::det_sin_fdlibm(kSplitAngle)));
    const Reference a = load("YKREF_VELKA_SRNA_OPP1");
    const Reference b = load("YKREF_VELKA_SRNA");
    ASSERT_TRUE(a.ref.hasHashes && b.ref.hasHashes);

    std::string resultA = "not run", resultB = "not run";
    std::atomic<bool> racing{true};
    std::atomic<int> trigMismatches{0};
    // Each thread holds its own trigonometry mode: neither the races nor the
    // other thread change what det_sin gives here.
    const auto trig_thread = [&](std::int32_t mode) {
        rivlox::trig_mode = mode;
        const double expected = mode == 1 ? rivlox::det_sin_table(kSplitAngle) : rivlox::det_sin_fdlibm(kSplitAngle);
        do {
            if (!same_bits(rivlox::det_sin(kSplitAngle), expected)) ++trigMismatches;
        } while (racing.load());
    };
    std::thread table(trig_thread, 1);
    std::thread fdlibm(trig_thread, 0);
    std::thread raceA([&] { resultA = replay_rounds(a); });
    std::thread raceB([&] { resultB = replay_rounds(b); });
    raceA.join();
    raceB.join();
    racing = false;
    table.join();
    fdlibm.join();

    EXPECT_EQ(resultA, "") << "YKREF_VELKA_SRNA_OPP1";
    EXPECT_EQ(resultB, "") << "YKREF_VELKA_SRNA";
    EXPECT_EQ(trigMismatches.load(), 0);
}

TEST(ConcurrentRaces, TwoChassisRacesOnTwoThreadsEachGiveTheirTrace) {
    const Reference a = load("YKREF_OKRUH_ZUBR_CHASSIS");
    const Reference b = load("YKREF_VELKA_SRNA_CHASSIS_SIM");
    ASSERT_TRUE(a.ref.hasHashes && b.ref.hasHashes);
    std::string resultA = "not run", resultB = "not run";
    std::thread raceA([&] { resultA = replay_rounds(a); });
    std::thread raceB([&] { resultB = replay_rounds(b); });
    raceA.join();
    raceB.join();
    EXPECT_EQ(resultA, "") << "YKREF_OKRUH_ZUBR_CHASSIS";
    EXPECT_EQ(resultB, "") << "YKREF_VELKA_SRNA_CHASSIS_SIM";
}

}  // namespace

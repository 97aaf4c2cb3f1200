// Whole races against the opponent on the demo tracks: the finish, the
// winner, the gap between the cars, and rewinds that reproduce the race.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opponent_fixture.hpp"
#include "records/world.hpp"
#include "rivlox/state_hash.hpp"

namespace rivlox::opponent_test {
namespace {

// A lap of a demo track takes the opponent well under a minute of race time.
constexpr int kFrameLimit = 1200 * 2;

// Steps the parked player until the opponent has finished; returns the frames stepped.
int race_until_finished(Session& s, int subSteps = 10) {
    int frames = 0;
    while (frames < kFrameLimit && opp_byte(s.world->memory, opp::kRaceState) != 3) {
        s.step_frame(0, subSteps);
        ++frames;
    }
    return frames;
}

class DemoTrack : public ::testing::TestWithParam<const char*> {};

// Frames the opponent may take to finish a demo track against a parked
// player, in sub-steps or not (it takes some 670 on OKRUH, 1520 on VELKA).
int finish_bound(const std::string& track) { return track == "OKRUH" ? 800 : 1700; }

// Drives the opponent against the parked player until its race-state byte
// leaves 0; every path point must be reached before it becomes 3, and the
// points in their order.
void expect_every_path_point_before_the_finish(Session& s, const std::string& track) {
    const int bound = finish_bound(track);
    const int n = s.opponent_info().pathLength;
    ASSERT_GT(n, 0);
    int frames = 0;
    while (frames < bound && s.opponent_info().raceState == 0) {
        s.step_frame(0, 10);
        ++frames;
    }
    const OpponentInfo info = s.opponent_info();
    ASSERT_EQ(info.raceState, 3) << "after " << frames << " frames the opponent has driven " << info.opponentTotal
                                 << " of " << n << " path points";
    EXPECT_GE(info.opponentTotal, n) << "finished before driving the whole course";
    ASSERT_GT(s.opponentProgress.reachedAt.size(), std::size_t(n));
    for (int k = 1; k <= n; ++k)
        EXPECT_LE(s.opponentProgress.reachedAt[std::size_t(k - 1)], s.opponentProgress.reachedAt[std::size_t(k)]) << k;
    EXPECT_LE(s.opponentProgress.reachedAt[std::size_t(n)], frames) << "the last point before the finish";
    EXPECT_EQ(info.opponentFinishFrame, frames - 1);
    EXPECT_EQ(info.playerFinishFrame, -1);
    EXPECT_FALSE(info.playerAhead);
}

TEST_P(DemoTrack, TheOpponentDrivesEveryPathPointBeforeItFinishes) {
    for (const bool subSteps : {true, false}) {
        SCOPED_TRACE(subSteps ? "in sub-steps" : "once per frame");
        Session s;
        start_race(s, GetParam());
        s.oppSubSteps = subSteps;
        expect_every_path_point_before_the_finish(s, GetParam());
    }
    // The other car pairing: the SRNA parked, the ZUBR driving.
    Session s;
    start_race(s, GetParam(), "{}", "SRNA", "ZUBR");
    expect_every_path_point_before_the_finish(s, GetParam());
}

TEST_P(DemoTrack, TheOpponentFinishesAndBeatsAParkedPlayer) {
    Session s;
    start_race(s, GetParam());
    const int frames = race_until_finished(s);
    ASSERT_LT(frames, finish_bound(GetParam())) << "the opponent did not finish";

    const OpponentInfo info = s.opponent_info();
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.raceState, 3);
    EXPECT_TRUE(info.finished);
    EXPECT_EQ(info.opponentFinishFrame, frames - 1);
    EXPECT_EQ(info.playerFinishFrame, -1);
    EXPECT_FALSE(info.playerAhead);
    EXPECT_GT(info.opponentTotal, info.playerTotal);
    // The finish is armed only once the whole route was driven.
    EXPECT_EQ(opp_byte(s.world->memory, opp::kLaps), 1);
    // Finished in one of the last frame's ten sub-steps.
    bool subStepFraction = false;
    for (int i = 0; i < 10; ++i) subStepFraction = subStepFraction || info.finishFraction == double(i + 1) / 10 - 1.0;
    EXPECT_TRUE(subStepFraction) << info.finishFraction;

    // Once finished the opponent stops driving: no more finish, no steering.
    const int steering = opp_word(s.world->memory, opp::kSteering);
    for (int f = 0; f < 20; ++f) s.step_frame(0, 10);
    EXPECT_EQ(s.opponent_info().opponentFinishFrame, frames - 1);
    EXPECT_EQ(opp_word(s.world->memory, opp::kSteering), steering);
}

TEST_P(DemoTrack, WithoutSubSteppingTheFinishFractionStaysZero) {
    Session s;
    start_race(s, GetParam());
    s.oppSubSteps = false;
    const int frames = race_until_finished(s);
    ASSERT_LT(frames, finish_bound(GetParam())) << "the opponent did not finish";
    EXPECT_EQ(s.opponent_info().opponentFinishFrame, frames - 1);
    EXPECT_EQ(s.world->opponentFinish, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Samples, DemoTrack, ::testing::Values("OKRUH", "VELKA"));

// The player's car parked just ahead of the opponent in its lane, too close
// to swerve round: with car contacts the opponent runs into it and pushes it
// up the road, never getting past; without them it drives through.
TEST(CarContact, TheOpponentRunsIntoACarParkedInItsPath) {
    for (const bool contacts : {true, false}) {
        SCOPED_TRACE(contacts ? "with car contacts" : "noCars");
        Session s;
        start_race(s, "OKRUH", contacts ? "{}" : R"({"noCars":true})");
        const Point o = car_position(s.world->memory, kOpp);
        place_car(s.world->memory, kPlayerRecord, Point{o.x, o.y, o.z + 80});
        const int parkedAt = car_position(s.world->memory, kPlayerRecord).z;
        double pushedSpeed = 0.0;
        bool passed = false;
        for (int f = 0; f < 150; ++f) {
            s.step_frame(0, 10);
            pushedSpeed = std::max(pushedSpeed, s.telemetry().speedMph);
            passed = passed || car_position(s.world->memory, kOpp).z > car_position(s.world->memory, kPlayerRecord).z;
        }
        if (contacts) {
            EXPECT_FALSE(passed) << "the opponent drove through the player's car";
            EXPECT_GT(car_position(s.world->memory, kPlayerRecord).z, parkedAt + 200)
                << "the parked car was not pushed";
            EXPECT_GT(pushedSpeed, 5.0);
        } else {
            EXPECT_TRUE(passed);
            EXPECT_EQ(car_position(s.world->memory, kPlayerRecord).z, parkedAt);
            EXPECT_EQ(pushedSpeed, 0.0);
        }
        EXPECT_EQ(s.telemetry().crash, 0) << "a push at walking pace is no crash";
        EXPECT_EQ(s.opponent_info().raceState, 0);
    }
}

// Moves the player's car onto path point k (the centre of its tile).
void put_player_on_path_point(Session& s, int k) {
    Image& m = s.world->memory;
    const int tile = route_word(m, k);
    const int col = far_byte(m, ds_get(m, ds::kPathColumns), std::uint32_t(tile));
    const int row = far_byte(m, ds_get(m, ds::kPathRows), std::uint32_t(tile));
    const Point p = car_position(m, kPlayerRecord);
    place_car(m, kPlayerRecord, Point{ds_get(m, ds::kColumnX[col]), p.y, ds_get(m, ds::kRowZ[row])});
}

TEST(OpponentGap, AFasterPlayerLeadsUntilTheOpponentPasses) {
    Session s;
    start_race(s, "OKRUH", R"({"noCars":true})");
    // The player is at the next path point long before the opponent.
    for (int f = 0; f < 5; ++f) s.step_frame(0, 10);
    put_player_on_path_point(s, 1);
    s.step_frame(0, 10);
    ASSERT_EQ(s.playerProgress.total, 1);
    const int playerThere = s.playerProgress.reachedAt[1];

    while (s.opponentProgress.total < 1 && s.frame < 400) s.step_frame(0, 10);
    ASSERT_EQ(s.opponentProgress.total, 1) << "the opponent reaches the point";
    OpponentInfo info = s.opponent_info();
    EXPECT_TRUE(info.gapValid);
    EXPECT_EQ(info.gapFrames, playerThere - s.opponentProgress.reachedAt[1]);
    EXPECT_LT(info.gapFrames, 0) << "negative: the player is ahead";
    EXPECT_TRUE(info.playerAhead);

    // The opponent passes the parked player at the next point...
    while (s.opponentProgress.total < 2 && s.frame < 600) s.step_frame(0, 10);
    ASSERT_EQ(s.opponentProgress.total, 2);
    EXPECT_FALSE(s.opponent_info().playerAhead);
    const int opponentThere = s.opponentProgress.reachedAt[2];
    // ...and the player who gets there later is behind.
    for (int f = 0; f < 10; ++f) s.step_frame(0, 10);
    put_player_on_path_point(s, 2);
    s.step_frame(0, 10);
    ASSERT_EQ(s.playerProgress.total, 2);
    info = s.opponent_info();
    EXPECT_EQ(info.gapFrames, s.playerProgress.reachedAt[2] - opponentThere);
    EXPECT_GT(info.gapFrames, 0) << "positive: the player is behind";
}

std::vector<std::uint32_t> hash_trace(Session& s, int frames) {
    std::vector<std::uint32_t> out;
    for (int f = 0; f < frames; ++f) {
        s.step_frame(0, 10);
        out.push_back(state_hash(*s.world, 0, kFrameHashEnd));
    }
    return out;
}

TEST(OpponentRewind, RewindsReproduceTheRaceAndItsFinish) {
    Session straight;
    start_race(straight, "OKRUH");
    const int finish = race_until_finished(straight) - 1;
    ASSERT_LT(finish + 1, kFrameLimit);
    const int frames = finish + 15;

    Session first;
    start_race(first, "OKRUH");
    const std::vector<std::uint32_t> trace = hash_trace(first, frames);

    // Step past the finish, go back before it and step on.
    Session rewound;
    start_race(rewound, "OKRUH");
    hash_trace(rewound, finish + 5);
    const int back = rewound.rewind(30);
    ASSERT_LT(back, finish);
    EXPECT_LT(rewound.opponentFinishFrame, 0) << "the restored key is from before the finish";
    for (int f = back; f < frames; ++f) {
        rewound.step_frame(0, 10);
        ASSERT_EQ(state_hash(*rewound.world, 0, kFrameHashEnd), trace[std::size_t(f)]) << "frame " << f;
    }
    EXPECT_EQ(rewound.opponentFinishFrame, finish);
    EXPECT_EQ(rewound.world->opponentFinish, first.world->opponentFinish);
    EXPECT_EQ(rewound.opponentProgress.reachedAt, first.opponentProgress.reachedAt);
}

}  // namespace
}  // namespace rivlox::opponent_test

// The opponent's frame: when it runs, its route and laps, the finish line
// with the finish fraction, the unstuck manoeuvre and the step events.
#include <vector>

#include <gtest/gtest.h>

#include "opponent/opponent_driver.hpp"
#include "opponent_fixture.hpp"
#include "records/world.hpp"
#include "rivlox/state_hash.hpp"
#include "rivlox/track_check.hpp"
#include "start/game_state.hpp"
#include "world/world_step.hpp"

namespace rivlox::opponent_test {
namespace {

constexpr const char* kCalm = R"({"crash":1,"noCars":true})";

TEST(OpponentFrame, NothingWithoutAnOpponentOrBeforeTheStart) {
    for (int which = 0; which < 2; ++which) {
        Session s;
        start_race(s, "OKRUH", kCalm);
        World& w = *s.world;
        if (which == 0)
            ds_set(w.memory, ds::kRaceSetup[race_setup::kOpponent], 0);
        else
            ds_set(w.memory, ds::kFloatWorld, 0);  // the frozen start
        const std::uint32_t before = state_hash(w, 0, kFrameHashEnd);
        step_opponent(w, 10, true);
        EXPECT_EQ(state_hash(w, 0, kFrameHashEnd), before) << which;
        EXPECT_FALSE(w.opponentLoaded) << which;
        EXPECT_TRUE(w.opponentPoses.empty()) << which;
    }
}

TEST(OpponentFrame, TheLastPointOfTheRouteCountsALap) {
    Session s;
    start_race(s, "OKRUH", kCalm);
    Image& m = s.world->memory;
    // The last piece of the route: its successor word is the closing 0.
    int last = 1;
    while (route_word(m, last + 1) != 0) ++last;
    set_opp(m, opp::kRoutePosition, last);
    // Its last aim point, reached: the aim point is where the car stands.
    int points = 0;
    {
        Image scratch = m;
        while (!opponent_waypoint(scratch, route_word(m, last), kOppTarget, points, std::nullopt)) ++points;
    }
    set_opp(m, opp::kAimStep, points);
    const Point o = car_position(m, kOpp);
    write_point(m, kOppAim, Point{o.x, -1, o.z});
    // No further advance in the sub-step: sliding, and already retargeted.
    set_opp(m, opp::kSliding, 1);
    set_opp(m, opp::kWheelAngle, 1);

    s.oppSubSteps = false;
    s.step_frame(0, 1);
    EXPECT_EQ(opp_word(m, opp::kRoutePosition), 0);
    EXPECT_EQ(opp_byte(m, opp::kAimStep), 0);
    EXPECT_EQ(opp_byte(m, opp::kLaps), 1);
    Image scratch = m;
    opponent_waypoint(scratch, route_word(m, last), kOppTarget, points, std::nullopt);
    EXPECT_EQ(read_point(m, kOppAim), read_point(scratch, kOppAim));
}

// The opponent backs over the finish line at 4 classic units per sub-step:
// it faces the start line from beyond it, 10 units short of the line, with a
// lap done and an unstuck manoeuvre running.
struct FinishRace {
    Session s;
    explicit FinishRace(bool subSteps) {
        start_race(s, "OKRUH", kCalm);
        s.oppSubSteps = subSteps;
        Image& m = s.world->memory;
        EXPECT_EQ(ds_get(m, ds::kStartHeading) & 0x3FF, 0) << "the line runs across z";
        const int x0 = ds_get(m, ds::kColumnX[std::uint8_t(ds_get(m, ds::kStartColumn))]);
        const int z0 = ds_get(m, ds::kRowZ[std::uint8_t(ds_get(m, ds::kStartRow))]);
        place_car(m, kOpp, Point{x0, car_position(m, kOpp).y, z0 - 10});
        set_opp(m, opp::kHeading, 512);
        set_opp(m, opp::kLaps, 1);
        s.world->recoveryCountdown = 24;
        s.world->recoveryDirection = 1;
    }
};

TEST(OpponentFrame, FinishingInSubStepThreeOfTenLeavesMinusPointSix) {
    FinishRace r(true);
    r.s.step_frame(0, 10);
    EXPECT_EQ(opp_byte(r.s.world->memory, opp::kRaceState), 3);
    EXPECT_DOUBLE_EQ(r.s.world->opponentFinish, -0.6);
    const OpponentInfo info = r.s.opponent_info();
    EXPECT_TRUE(info.finished);
    EXPECT_EQ(info.raceState, 3);
    EXPECT_DOUBLE_EQ(info.finishFraction, -0.6);
    EXPECT_EQ(info.opponentFinishFrame, 0);
}

TEST(OpponentFrame, WithoutSubSteppingTheFinishTakesWholeFrames) {
    FinishRace r(false);
    int frames = 0;
    while (opp_byte(r.s.world->memory, opp::kRaceState) != 3 && frames < 10) {
        r.s.step_frame(0, 10);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(r.s.opponentFinishFrame, 3);
    EXPECT_EQ(r.s.world->opponentFinish, 0.0);
}

TEST(OpponentFrame, UnstuckManoeuvreBacksOutThenSteersAway) {
    Session s;
    start_race(s, "OKRUH", kCalm);
    World& w = *s.world;
    Image& m = w.memory;
    const Point start = car_position(m, kOpp);
    w.recoveryCountdown = 2;
    w.recoveryDirection = -1;

    s.step_frame(0, 10);
    // Ten sub-steps, each turning 3 units and backing out about 4 units.
    EXPECT_EQ(opp_word(m, opp::kHeading), 1024 - 30);
    const Point backed = car_position(m, kOpp);
    EXPECT_LT(backed.z, start.z - 35);
    EXPECT_GT(backed.z, start.z - 45);
    EXPECT_EQ(opp_word(m, opp::kSpeed2), 0);
    EXPECT_EQ(w.recoveryCountdown, 1);
    EXPECT_EQ(w.reverseCountdown, 0);

    s.step_frame(0, 10);
    EXPECT_EQ(w.recoveryCountdown, 0);
    EXPECT_EQ(w.reverseCountdown, 19);
    EXPECT_EQ(opp_word(m, opp::kSteering), 48);

    for (int f = 0; f < 19; ++f) {
        s.step_frame(0, 10);
        EXPECT_EQ(opp_word(m, opp::kSteering), 48) << f;
    }
    EXPECT_EQ(w.reverseCountdown, 0);
    s.step_frame(0, 10);
    EXPECT_NE(opp_word(m, opp::kSteering), 48) << "the driver steers again";
}

TEST(OpponentFrame, ACrashedCarBacksOutWithoutTurning) {
    Session s;
    start_race(s, "OKRUH", kCalm);
    World& w = *s.world;
    Image& m = w.memory;
    const Point start = car_position(m, kOpp);
    set_opp(m, opp::kRaceState, 1);
    w.recoveryCountdown = 5;
    w.recoveryDirection = 1;
    s.step_frame(0, 10);
    EXPECT_EQ(opp_word(m, opp::kHeading) & 0x3FF, 0);
    EXPECT_EQ(car_position(m, kOpp).z, start.z - 40);
}

TEST(OpponentFrame, NoUnstuckManoeuvreOutsideTheCrashLevels) {
    for (const char* settings : {R"({"crash":0,"noCars":true})", R"({"crash":7,"noCars":true})"}) {
        Session s;
        start_race(s, "OKRUH", settings);
        World& w = *s.world;
        w.recoveryCountdown = 2;
        w.recoveryDirection = 1;
        s.step_frame(0, 10);
        EXPECT_EQ(opp_word(w.memory, opp::kHeading) & 0x3FF, 0) << settings;
        EXPECT_EQ(w.recoveryCountdown, 2) << settings;
    }
}

TEST(OpponentFrame, ThePlayersStepEventsSurviveTheOpponentsHit) {
    Session s;
    start_race(s, "OKRUH");
    World& w = *s.world;
    Image& m = w.memory;
    // The opponent's car stands where the player's car stands.
    place_car(m, kOpp, car_position(m, kPlayerRecord));

    // Events the player's step left.
    w.stepEvents = {StepEvent{2, 0.5, 0.0, 0.0, 0}, StepEvent{1, 7.5, 1.0, 2.0, 3}};
    w.stepEventBits = 0x10;
    const std::vector<StepEvent> events = w.stepEvents;
    {
        // The opponent's hit raises events of its own.
        const std::unique_ptr<World> probe = World::clone(w);
        opponent_substep(*probe, 0, 0, 10);
        ASSERT_GT(probe->stepEvents.size(), events.size());
    }

    step_opponent(w, 10, true);
    ASSERT_EQ(w.stepEvents.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(w.stepEvents[i].kind, events[i].kind);
        EXPECT_EQ(w.stepEvents[i].value, events[i].value);
        EXPECT_EQ(w.stepEvents[i].n, events[i].n);
    }
    EXPECT_EQ(w.stepEventBits, 0x10);
}

}  // namespace
}  // namespace rivlox::opponent_test

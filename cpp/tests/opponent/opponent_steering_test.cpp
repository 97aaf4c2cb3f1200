// How the opponent aims and steers: the steering rate per frame and per
// sub-step, retargeting at a wide angle, and swerving round the player's car.
#include <vector>

#include <gtest/gtest.h>

#include "classic/classic_trig.hpp"
#include "opponent/opponent_driver.hpp"
#include "opponent_fixture.hpp"
#include "records/world.hpp"
#include "start/game_state.hpp"

namespace rivlox::opponent_test {
namespace {

// Cars never crash, never touch each other, and nothing swerves.
constexpr const char* kCalm = R"({"crash":1,"noCars":true})";

// A point `distance` units from the opponent at a classic angle from its heading
// (the opponent faces +z at heading 0; angles grow towards +x).
Point ahead_of(const Image& m, int angle, int distance) {
    const Point o = car_position(m, kOpp);
    return Point{o.x + distance * classic_sin(m, angle) / 16384, -1,
                 o.z + distance * classic_sin(m, angle + 256) / 16384};
}

struct SteeringRace {
    Session s;
    Image& mem() { return s.world->memory; }

    // The opponent faces +z on the start line; its aim point lies `angle`
    // to the side and far away; its steering starts at `steering`.
    void start(int angle, int steering, bool subSteps = true) {
        start_race(s, "OKRUH", kCalm);
        s.oppSubSteps = subSteps;
        ASSERT_EQ(opp_word(mem(), opp::kHeading) & 0x3FF, 0);
        write_point(mem(), kOppAim, ahead_of(mem(), angle, 2000));
        set_opp(mem(), opp::kSteering, steering);
    }
    std::vector<int> pose_steering() const {
        std::vector<int> out;
        for (const SubStepPose& p : s.world->opponentPoses) out.push_back(int(p.steering));
        return out;
    }
};

// The aim point that the next advance writes: point `step` of the piece at
// the opponent's route position.
Point next_aim(const Image& m) {
    Image scratch = m;
    opponent_waypoint(scratch, route_word(m, opp_word(m, opp::kRoutePosition)), kOppTarget, opp_byte(m, opp::kAimStep),
                      std::nullopt);
    return read_point(scratch, kOppAim);
}

TEST(OpponentSteering, TenSubStepsShareTheFrameRate) {
    SteeringRace r;
    r.start(50, -40);
    r.s.step_frame(0, 50);
    // 50 sub-steps give the opponent 10; at 20 frames per second the
    // steering moves by 1, 1, 0, 1, 1, 1, 1, 0, 1, 1 of them.
    EXPECT_EQ(r.pose_steering(), (std::vector<int>{-39, -38, -38, -37, -36, -35, -34, -34, -33, -32}));
    EXPECT_EQ(opp_word(r.mem(), opp::kSteering), -32);
}

TEST(OpponentSteering, WithoutSubSteppingOneStepPerFrame) {
    struct Case {
        bool subSteps;
        int count;
        int fps;
        std::size_t poses;
        int steering;
    };
    const Case cases[] = {
        {false, 50, 20, 10, -32},  // one decision, ten car sub-steps with it
        {true, 1, 20, 1, -32},     // a single sub-step is not sub-stepped
        {false, 10, 10, 10, -24},  // 10 frames per second steer twice as fast
    };
    for (const Case& c : cases) {
        SteeringRace r;
        r.start(50, -40, c.subSteps);
        ds_set(r.mem(), ds::kFramesPerSecond, std::uint16_t(c.fps));
        r.s.step_frame(0, c.count);
        EXPECT_EQ(r.s.world->opponentPoses.size(), c.poses) << c.count;
        EXPECT_EQ(r.pose_steering(), std::vector<int>(c.poses, c.steering)) << c.count;
    }
}

TEST(OpponentSteering, SteeringSettlesOnTheTargetAngle) {
    SteeringRace r;
    r.start(30, 26, false);
    r.s.step_frame(0, 1);
    EXPECT_NEAR(opp_word(r.mem(), opp::kSteering), 30, 1);
}

TEST(OpponentSteering, AWideAngleRetargetsOnceThenClamps) {
    struct Case {
        int first, second;  // angles of the aim point and of the next one
        int steering;       // at the frame start
        bool advanced;
        int expected;  // steering after the frame, +-1 where it follows an angle
    };
    const Case cases[] = {
        {70, 30, 28, true, 30},
        {70, 120, 60, true, 65},  // the second wide angle is clamped, not retargeted
        {-70, -120, -60, true, -65},
        {60, 120, 58, false, 60},
    };
    for (const Case& c : cases) {
        SteeringRace r;
        r.start(0, c.steering, false);
        Image& m = r.mem();
        // Place the car so that the next aim point lies at the second angle,
        // and its current one at the first.
        const Point next = next_aim(m);
        const Point o = car_position(m, kOpp);
        place_car(m, kOpp,
                  Point{next.x - 1000 * classic_sin(m, c.second) / 16384, o.y,
                        next.z - 1000 * classic_sin(m, c.second + 256) / 16384});
        const Point aim = ahead_of(m, c.first, 1000);
        write_point(m, kOppAim, aim);

        r.s.step_frame(0, 1);
        EXPECT_EQ(read_point(m, kOppAim), c.advanced ? next : aim) << c.first << " " << c.second;
        if (c.expected == 65 || c.expected == -65) {
            EXPECT_EQ(opp_word(m, opp::kSteering), c.expected);
        } else {
            EXPECT_NEAR(opp_word(m, opp::kSteering), c.expected, 1) << c.first << " " << c.second;
        }
    }
}

// The classic driver decides once a frame, so a wide angle cost it one aim
// point a frame. Sub-stepped, a car that stays at a wide angle to the points
// ahead (turned aside, or swerving round the player's car) would retarget in
// every sub-step and run through its route in a few frames, count a lap and
// finish near the start: the retarget is kept to once a frame.
TEST(OpponentSteering, AWideAngleRetargetsOncePerFrame) {
    struct Case {
        bool subSteps;
        int count;
    };
    for (const Case c : {Case{true, 50}, Case{true, 10}, Case{false, 50}}) {
        SteeringRace r;
        r.start(0, 0, c.subSteps);
        Image& m = r.mem();
        // Turned 120 units aside: the aim point and every point ahead on the
        // route lie at a wide angle, none behind.
        set_opp(m, opp::kHeading, 1024 - 120);
        write_point(m, kOppAim, ahead_of(m, 0, 2000));
        const Point next = next_aim(m);

        r.s.step_frame(0, c.count);
        EXPECT_EQ(read_point(m, kOppAim), next) << c.subSteps << " " << c.count;
        EXPECT_EQ(opp_byte(m, opp::kLaps), 0);
    }
}

TEST(OpponentSteering, WithoutFrontWheelsOnTheGroundTheSteeringReturns) {
    SteeringRace r;
    r.start(50, 40, false);
    set_opp(r.mem(), opp::kFrontSurface, 0);
    r.s.step_frame(0, 1);
    EXPECT_EQ(opp_word(r.mem(), opp::kSteering), 32);
}

TEST(OpponentSteering, AnAimPointBehindIsPassedUnlessSliding) {
    for (int sliding : {0, 1}) {
        SteeringRace r;
        r.start(0, 0, false);
        Image& m = r.mem();
        const Point behind = ahead_of(m, 400, 1000);
        write_point(m, kOppAim, behind);
        const Point next = next_aim(m);
        set_opp(m, opp::kSliding, sliding);
        // A spinning car does not retarget, so only the pass advances.
        set_opp(m, opp::kWheelAngle, 100);
        r.s.step_frame(0, 1);
        EXPECT_EQ(read_point(m, kOppAim), sliding ? behind : next) << sliding;
    }
}

TEST(OpponentSteering, SwervesRoundThePlayersCarCloseAhead) {
    struct Case {
        const char* what;
        int dx, dz;  // the player's car from the opponent's
        bool playerCrashed;
        bool noCars;
        int steering;  // after one frame, from 0
        int side;      // DS:0x9182
    };
    const Case cases[] = {
        {"ahead on the right: towards the first end", 50, 300, false, false, 8, 1},
        {"ahead on the left: towards the second end", -50, 300, false, false, -8, 2},
        {"just behind: swerves, no overtaking side", 50, -100, false, false, 8, 0},
        {"ahead but crashed: swerves, no overtaking side", 50, 300, true, false, 8, 0},
        {"behind", 50, -300, false, false, 0, 0},
        {"too far ahead", 50, 700, false, false, 0, 0},
        {"beside, too far out", 200, 300, false, false, 0, 0},
        {"without car contacts", 50, 300, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        Session s;
        start_race(s, "OKRUH", c.noCars ? R"({"crash":1,"noCars":true})" : R"({"crash":1})");
        s.oppSubSteps = false;
        Image& m = s.world->memory;
        const Point o = car_position(m, kOpp);
        const Point aim = ahead_of(m, 0, 1000);
        write_point(m, kOppAim, aim);
        write_point(m, kOppFirstEnd, Point{aim.x + 300, -1, aim.z});
        write_point(m, kOppSecondEnd, Point{aim.x - 300, -1, aim.z});
        set_opp(m, opp::kSteering, 0);
        place_car(m, kPlayerRecord, Point{o.x + c.dx, o.y, o.z + c.dz});
        if (c.playerCrashed) ds_set(m, ds::kPlayerRecord[car_record::kCrashBmpFlag], 1);

        s.step_frame(0, 1);
        EXPECT_EQ(opp_word(m, opp::kSteering), c.steering) << c.what;
        EXPECT_EQ(ds_get(m, ds::kOvertakingSide), c.side) << c.what;
        // The swerve changes the aim of the sub-step only.
        EXPECT_EQ(read_point(m, kOppAim), aim) << c.what;
    }
}

}  // namespace
}  // namespace rivlox::opponent_test

// Poses, telemetry, the opponent's state, the bike state and the track progress.
#include <gtest/gtest.h>

#include <cmath>

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "session/car_pose_build.hpp"
#include "session_fixture.hpp"

namespace rivlox {
namespace {

using test::start_zero;
using test::step_frames;

void expect_vec(const Vec3& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// The corners go round the square, so right runs from the first to the second and forward from the
// fourth to the first. With these whole numbers the axes come out exact, and expect_vec can
// compare without a tolerance.
TEST(PoseAxes, SquareOfWheelsGivesTheWorldAxes) {
    const std::array<Vec3, 4> p = {Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, -1}, Vec3{-1, 0, -1}};
    Vec3 right, up, forward;
    ASSERT_TRUE(pose_axes(p, nullptr, nullptr, right, up, forward));
    expect_vec(right, 1, 0, 0);
    expect_vec(up, 0, 1, 0);
    expect_vec(forward, 0, 0, 1);
}

// The outputs start with three different marks, 9, 8 and 7, so that a refusal which had already
// written one axis, or swapped two, would show.
TEST(PoseAxes, DegeneratePointsChangeNothing) {
    const Vec3 q{3, 4, 5};
    const std::array<Vec3, 4> same = {q, q, q, q};
    Vec3 right{9, 9, 9}, up{8, 8, 8}, forward{7, 7, 7};
    EXPECT_FALSE(pose_axes(same, nullptr, nullptr, right, up, forward));
    // Ordered comparisons with NaN are false, so a plain "too short" test on a length does not
    // catch it. One bad coordinate among twelve has to be enough for a refusal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::array<Vec3, 4> broken = {Vec3{nan, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, -1}, Vec3{-1, 0, -1}};
    EXPECT_FALSE(pose_axes(broken, nullptr, nullptr, right, up, forward));
    expect_vec(right, 9, 9, 9);
    expect_vec(up, 8, 8, 8);
    expect_vec(forward, 7, 7, 7);
}

// The wheels stand at x = -1 or 1 and z = 2 or -2, in the same order round the car as the corners
// in the pose tests. The slots name them 0 to 3.
VehicleDef four_wheel_body() {
    VehicleDef body;
    body.N = 4;
    body.slots = {0, 1, 2, 3};
    for (auto [x, z] : {std::pair{-1.0, 2.0}, {1.0, 2.0}, {1.0, -2.0}, {-1.0, -2.0}}) {
        VehicleWheel w;
        w.x = x;
        w.z = z;
        body.wheels.push_back(w);
    }
    return body;
}

TEST(CustomBodyWeights, UsableAndUnusableBodies) {
    PoseWeights a, b;
    EXPECT_FALSE(custom_body_weights(nullptr, a, b));
    VehicleDef body = four_wheel_body();
    // The weights a give the change along the body's z and b the change along its x, each as a
    // weighted sum over the four wheels. Weights of 1/8 in a, with the signs of z, would give 4 *
    // 2/8 = 1.
    ASSERT_TRUE(custom_body_weights(&body, a, b));
    // Applied to the wheel points themselves: one unit of z per unit of z.
    const double dz = ((a[0] * 2 + a[1] * 2) + a[2] * -2) + a[3] * -2;
    const double dx = ((b[0] * -1 + b[1] * 1) + b[2] * 1) + b[3] * -1;
    EXPECT_DOUBLE_EQ(dz, 1.0);
    EXPECT_DOUBLE_EQ(dx, 1.0);

    // Four wheels are numbered 0 to 3, so slot 4 points one past the last.
    VehicleDef badSlot = four_wheel_body();
    badSlot.slots[2] = 4;
    EXPECT_FALSE(custom_body_weights(&badSlot, a, b));
    // The wheel list still holds four entries; the count N alone makes this body unusable.
    VehicleDef fewWheels = four_wheel_body();
    fewWheels.N = 2;
    EXPECT_FALSE(custom_body_weights(&fewWheels, a, b));
    // With every wheel at x = 0 the body has no width, and no slope across it can be derived.
    VehicleDef inLine = four_wheel_body();
    for (VehicleWheel& w : inLine.wheels) w.x = 0;
    EXPECT_FALSE(custom_body_weights(&inLine, a, b));
}

TEST(CarPoseQuery, ThreeContactsNeedACustomBody) {
    CarState car;
    // Positions are stored in 64ths of a game unit: 640, 128 and -64 become 10, 2 and -1 in the
    // pose. The contact points scale the same way, while the steering angle passes through
    // unchanged.
    car.carPosition = {640, 128, -64};
    car.car_steeringAngle = 12;
    std::vector<SubStepPose> poses(1);
    poses[0].contactCount = 3;
    for (std::size_t i = 0; i < 3; ++i) poses[0].contactPoints[i] = Vec3{64.0 * double(i), 0, 0};
    // Wheels tilted: their plane is not level.
    const std::array<Vec3, 4> wheels = {Vec3{-64, 64, 128}, Vec3{64, 0, 128}, Vec3{64, 0, -128}, Vec3{-64, 64, -128}};

    // Without a custom body three contacts give no axes, so up keeps the value of the pose passed
    // in. Position, contacts and steering are filled in all the same.
    const CarPose plain = make_car_pose(CarPose{}, car, poses, wheels, nullptr);
    EXPECT_FALSE(plain.valid);
    expect_vec(plain.up, 0, 1, 0);
    expect_vec(plain.position, 10, 2, -1);
    EXPECT_EQ(plain.contactCount, 3);
    expect_vec(plain.contactPoints[2], 2, 0, 0);
    EXPECT_EQ(plain.steer, 12);

    const VehicleDef body = four_wheel_body();
    const CarPose withBody = make_car_pose(CarPose{}, car, poses, wheels, &body);
    // The left wheels are 64 higher than the right ones over a width of 128, a slope of one half.
    // The normal of that plane is (1, 2, 0) / sqrt(5), whose x is about 0.45, well above the
    // bound.
    EXPECT_TRUE(withBody.valid);
    EXPECT_GT(withBody.up.x, 0.1);

    // The earlier pose goes in as the base, and with an empty pose list its axes and its valid
    // flag carry over.
    const CarPose none = make_car_pose(withBody, car, {}, wheels, &body);
    EXPECT_TRUE(none.valid) << "a frame without poses keeps the stored axes";
    EXPECT_EQ(none.up.x, withBody.up.x);
}

TEST(CarPoseQuery, GroundPointLiesBelowTheWheelPlane) {
    CarState car;
    car.carPosition = {0, 640, 0};    // 10 game units up
    car.wheelSurface = {5, 0, 0, 0};  // only codes 1 to 3 lower a wheel
    std::vector<SubStepPose> poses(1);
    poses[0].contactCount = 4;
    // All wheels are at height 0, so the plane is level and the ground point lies straight below
    // the car, with x and z at 0.
    const std::array<Vec3, 4> wheels = {Vec3{-64, 0, 64}, Vec3{64, 0, 64}, Vec3{64, 0, -64}, Vec3{-64, 0, -64}};
    const CarPose pose = make_car_pose(CarPose{}, car, poses, wheels, nullptr);
    EXPECT_TRUE(pose.valid);
    EXPECT_EQ(pose.groundPoint.x, 0.0);
    // The sum is written out instead of -0.3 because 10.0 + 0.3 is rounded, and EXPECT_EQ compares
    // the doubles exactly.
    EXPECT_EQ(pose.groundPoint.y, 10.0 - (10.0 + 0.3));  // l = 10 + 0.3 below the position
    EXPECT_EQ(pose.groundPoint.z, 0.0);
}

// No frame has been stepped yet. The queries must still answer, with an invalid pose that has
// usable default axes and a null bike state.
TEST(SessionQueries, RightAfterTheBuild) {
    Session s;
    start_zero(s);
    const CarPose pose = s.player_pose();
    EXPECT_FALSE(pose.valid);
    expect_vec(pose.position, 0, 0, 0);
    expect_vec(pose.forward, 0, 0, 1);
    EXPECT_FALSE(s.world->opponentLoaded);
    EXPECT_FALSE(s.opponent_pose().valid);
    EXPECT_EQ(s.bike_state(), nullptr);
    const SessionTelemetry t = s.telemetry();
    EXPECT_EQ(t.problemCount, 0);
    EXPECT_TRUE(t.firstProblem.empty());
}

TEST(SessionQueries, TelemetryReadsThePlayersCar) {
    Session s;
    start_zero(s);
    s.step_frame(0, 10);
    // The step moves the car, so the values under test are set on the car
    // state it left behind.
    s.world->player.car_speed2 = 512;
    s.world->player.car_current_gear = -1;
    s.world->player.wheelSurface[1] = 4;
    s.world->sceneProblemCount = 2;
    s.world->firstSceneProblem = "custom: málo místa pro roviny";
    const SessionTelemetry t = s.telemetry();
    // Speeds are held in 256ths: 512 / 256 = 2. The opponent's 1280 below gives 5 by the same
    // rule.
    EXPECT_EQ(t.speedMph, 2.0);
    EXPECT_EQ(t.gear, -1);
    EXPECT_EQ(t.wheelSurfaces[1], 4.0);
    EXPECT_EQ(t.problemCount, 2);
    EXPECT_EQ(t.firstProblem, "custom: málo místa pro roviny");
}

TEST(SessionQueries, OpponentInfoWithoutAndWithAnOpponent) {
    Session s;
    // Asked before the start, the query has to report no opponent without needing a started race.
    OpponentInfo none = s.opponent_info();
    EXPECT_FALSE(none.present);
    start_zero(s);
    s.opponentFinishFrame = 7;  // the session's value is not reported without an opponent
    none = s.opponent_info();
    EXPECT_FALSE(none.present);
    EXPECT_TRUE(none.playerAhead);
    EXPECT_EQ(none.opponentFinishFrame, -1);
    EXPECT_EQ(none.playerFinishFrame, -1);

    // A number other than zero in the race setup is what makes the opponent present, and the same
    // number is reported.
    ds_set(s.world->memory, ds::kRaceSetup[race_setup::kOpponent], 3);
    ds_set(s.world->memory, ds::kOpponentRecord[car_record::kSpeed2], 1280);
    ds_set(s.world->memory, ds::kOpponentRecord[car_record::kCrashBmpFlag], 3);
    s.playerProgress.total = 5;
    s.opponentProgress.total = 5;
    s.playerProgress.nextDistance = 10.0;
    s.opponentProgress.nextDistance = 10.0;
    const OpponentInfo info = s.opponent_info();
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.number, 3);
    EXPECT_EQ(info.speedMph, 5.0);
    EXPECT_TRUE(info.finished);
    EXPECT_EQ(info.opponentFinishFrame, 7);
    EXPECT_TRUE(info.playerAhead) << "equal totals and distances";
    // The totals are equal, so the distance to the next point decides: 10.5 against 10.0 puts the
    // player behind. A full tie counts for the player.
    s.playerProgress.nextDistance = 10.5;
    EXPECT_FALSE(s.opponent_info().playerAhead);
}

TEST(SessionQueries, BikeLookupKeepsZeroBytesOfTheCarId) {
    Session s;
    start_zero(s);
    ds_set(s.world->memory, ds::kRaceSetup[race_setup::kCarId[0]], 'A');
    ds_set(s.world->memory, ds::kRaceSetup[race_setup::kCarId[1]], 'B');
    // The id read from memory is 'A', 'B' and two zero bytes, while this key has only two
    // characters, so the lookup misses.
    s.world->jsonBikes["AB"] = BikeParams{};
    EXPECT_FALSE(s.player_car_is_bike()) << "the key has four bytes";
    // The length has to be given, since a string built from the literal alone would end at the
    // first zero byte.
    s.world->jsonBikes[std::string("AB\0\0", 4)] = BikeParams{};
    EXPECT_TRUE(s.player_car_is_bike());
}

TEST(SessionQueries, BikeStateOnlyOnceTheModelWroteIt) {
    Session s;
    start_zero(s);
    s.world->bikeActive = true;
    EXPECT_EQ(s.bike_state(), nullptr) << "the car state holds no bike state yet";
    // A filled vector in the car state is the sign that the model has run; bikeActive alone is not
    // enough. The values themselves come from the World's bikeState, whose index 87 is the last of
    // the 88 copied.
    s.world->player.bikeStateVector = {1.0};
    s.world->bikeState[87] = 4.5;
    const double* state = s.bike_state();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state[87], 4.5);
    EXPECT_EQ(s.bikeStateCopy.size(), 88u);
}

// A straight track path of tiles 1 .. 5 along x, 1024 game units apart.
void write_path(World& w) {
    // A far pointer means segment * 16 + offset, so segment 0x5100 is address 0x51000. The session
    // must have been started on a zero image: the row table is not written, and its zeros put all
    // five tiles in one row.
    Image& m = w.memory;
    ds_set(m, ds::kOpponentRoute, FarPtr{0x0000, 0x5000});  // path list at 0x50000
    ds_set(m, ds::kPathColumns, FarPtr{0x0000, 0x5100});    // columns by tile id
    ds_set(m, ds::kPathRows, FarPtr{0x0000, 0x5200});       // rows by tile id
    for (int k = 0; k < 5; ++k) {
        // Ids start at 1 while columns start at 0, so tile 3 is in column 2 at x = 2048. The words
        // after the fifth entry stay zero.
        set_lin_word(m, 0x50000 + 2u * std::uint32_t(k), std::uint16_t(k + 1));
        set_lin_byte(m, 0x51000 + std::uint32_t(k + 1), std::uint8_t(k));
        ds_set(m, ds::kColumnX[k], std::uint16_t(1024 * k));
    }
    ds_set(m, ds::kRaceSetup[race_setup::kOpponent], 1);  // an opponent is present
}

// The position goes into the car record in the image, from which the next step takes it, and not
// into world->player. A value such as 2100 * 64 = 134400 needs the full 32 bits.
void place_player(Session& s, double gameX) {
    const std::int32_t x = std::int32_t(gameX * 64);
    ds_set(s.world->memory, ds::kPlayerRecord[car_record::kPosition[0]], x);
}

TEST(TrackProgress, AdvancesLapsAndSkippedPoints) {
    Session s;
    start_zero(s);
    write_path(*s.world);
    EXPECT_EQ(s.opponent_info().pathLength, 5);
    s.step_frame(0, 1);
    EXPECT_EQ(s.playerProgress.pathIndex, 0);
    EXPECT_EQ(s.playerProgress.reachedAt, std::vector<std::int32_t>{0});
    // The car drifts during the step; the distance is taken from where it ended.
    const double dx = s.world->player.carPosition[0] / 64 - 1024.0;
    const double dz = s.world->player.carPosition[2] / 64;
    EXPECT_DOUBLE_EQ(s.playerProgress.nextDistance, std::sqrt(dx * dx + dz * dz));
    EXPECT_LT(s.playerProgress.nextDistance, 1100.0);

    place_player(s, 2100);  // closest to point 2: points 1 and 2 at once
    s.step_frame(0, 1);
    EXPECT_EQ(s.playerProgress.pathIndex, 2);
    EXPECT_EQ(s.playerProgress.total, 2);
    // Entry i holds the frame at which the total reached i. A point that was jumped over gets the
    // frame of the jump, so the index and the total stay in step.
    EXPECT_EQ(s.playerProgress.reachedAt, (std::vector<std::int32_t>{0, 2, 2}));

    place_player(s, 4096);
    s.step_frame(0, 1);
    // Going from point 4 to point 0 counts as one point forward: one lap of 5 plus index 0 makes a
    // total of 5, and reachedAt holds totals 0 to 5.
    place_player(s, 0);  // point 0 again: past the end of the path
    s.step_frame(0, 1);
    EXPECT_EQ(s.playerProgress.pathIndex, 0);
    EXPECT_EQ(s.playerProgress.laps, 1);
    EXPECT_EQ(s.playerProgress.total, 5);
    EXPECT_EQ(s.playerProgress.reachedAt.size(), 6u);

    // The nearest point is the last one at 4096, still 15904 units away, so the progress stays as
    // it was.
    place_player(s, 20000);  // too far from every point
    s.step_frame(0, 1);
    EXPECT_EQ(s.playerProgress.total, 5);
    EXPECT_FALSE(s.gapValid) << "the opponent has reached nothing";
}

TEST(TrackProgress, GapAgainstTheOpponentsRecord) {
    Session s;
    start_zero(s);
    write_path(*s.world);
    // The opponent's record is filled in by hand: total 1 at frame 1 and total 2 at frame 2.
    s.opponentProgress.reachedAt = {0, 1, 2};
    step_frames(s, 3, 0, 1);
    place_player(s, 1024);
    s.step_frame(0, 1);
    EXPECT_EQ(s.playerProgress.total, 1);
    EXPECT_TRUE(s.gapValid);
    // The player reaches total 1 in the fourth step, recorded as frame 4. The gap is the player's
    // frame less the opponent's for the same total, here 3, so it is positive when the player came
    // later.
    EXPECT_EQ(s.gapFrames, 4 - 1) << "the opponent was there at frame 1";
}

TEST(TrackProgress, NoOpponentKeepsTheRecordsAtZero) {
    Session s;
    start_zero(s);
    write_path(*s.world);
    // The player is moved to point 2 and its finish flag is set, yet with opponent number 0
    // neither progress nor finish is recorded.
    ds_set(s.world->memory, ds::kRaceSetup[race_setup::kOpponent], 0);
    ds_set(s.world->memory, ds::kPlayerRecord[car_record::kCrashBmpFlag], 3);
    place_player(s, 2048);
    step_frames(s, 4);
    EXPECT_EQ(s.playerProgress, TrackProgress{});
    EXPECT_EQ(s.opponentProgress, TrackProgress{});
    EXPECT_EQ(s.playerFinishFrame, -1);

    ds_set(s.world->memory, ds::kRaceSetup[race_setup::kOpponent], 1);
    s.step_frame(0, 10);
    // Four frames have passed, so this step is frame 4 counted from 0. Finish frames use that
    // number, whereas reachedAt holds the count after the step.
    EXPECT_EQ(s.playerFinishFrame, 4);
}

}  // namespace
}  // namespace rivlox

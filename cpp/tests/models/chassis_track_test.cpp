// The chassis model on the sample tracks, driven through the session and
// judged by the pose, the car's classic fields and the telemetry record.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "chassis/chassis_telemetry.hpp"
#include "math/vec_math.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace ct = chassis_telemetry;
namespace in = world_step_test::input;

// Every test here steps its frames with this count, so a frame number means the same stretch of
// driving in each of them.
constexpr int kSubSteps = 50;

// Starts the session from `image` if one is given, in which case `car` and `manual` have no
// effect, and otherwise from the VELKA sample start. It returns void because ASSERT_TRUE needs
// that; a failed start ends this helper, not the calling test.
void start(Session& s, const std::string& settings, const std::string& car = "ZUBR", bool manual = false,
           const Image* image = nullptr) {
    std::string error;
    const Image start = image ? *image : world_step_test::sample_start("VELKA", car, manual);
    ASSERT_TRUE(s.start(start, "", settings, &error)) << error;
}

// Holds one input for a number of frames. The session keeps its state between calls, so
// consecutive calls make up one continuous run.
void drive(Session& s, int frames, int input) {
    for (int f = 0; f < frames; ++f) s.step_frame(std::uint8_t(input), kSubSteps);
}

// The height of the body's own x axis after rotation, which is the sine of the lean: 0 when level,
// about 0.17 in size at 10 degrees, with the sign telling the side.
double lean(const World& w) { return quat_rotate(w.player.chassisOrientation, Vec3{1, 0, 0}).y; }

// Suspension force of the wheels on wheel 0's side minus the others' (the
// telemetry's lateral offsets are positive towards wheel 0's side).
double side_load_difference(const World& w) {
    const auto& T = w.chassisDiagnostics;
    double d = 0;
    // The sign comes from each wheel's reported offset and not from its index, so the result
    // doesn't rest on the wheel order. Loads of 3 and 3 on wheel 0's side against 1 and 1 give 4.
    for (std::size_t i = 0; i < 4; ++i)
        d += (T[ct::wheel_at(i, ct::kOffset)] > 0 ? 1 : -1) * T[ct::wheel_at(i, ct::kSuspension)];
    return d;
}

TEST(ChassisOnTrack, SettlesOnItsSuspensionAndStaysPut) {
    Session s;
    start(s, R"({"chassis":1})");
    drive(s, 100, 0);
    // The reference pose is taken after 100 frames, so the drop onto the springs doesn't count as
    // movement.
    const CarPose p0 = s.player_pose();
    double lo = p0.position.y, hi = p0.position.y;
    // The extremes are gathered in every frame because a body that bounces could still end at its
    // starting height.
    for (int f = 0; f < 1900; ++f) {
        s.step_frame(0, kSubSteps);
        const CarPose p = s.player_pose();
        lo = std::min(lo, p.position.y);
        hi = std::max(hi, p.position.y);
    }
    const CarPose p = s.player_pose();
    EXPECT_LT(hi - lo, 0.05) << "body height steady";
    EXPECT_NEAR(p.position.x, p0.position.x, 0.05) << "no drift";
    EXPECT_NEAR(p.position.z, p0.position.z, 0.05);
    const auto& T = s.world->chassisDiagnostics;
    EXPECT_EQ(T[ct::kWheelsInContact], 4);
    EXPECT_NEAR(T[ct::kSuspensionSum], T[ct::kWeight], 0.01 * T[ct::kWeight]) << "the springs carry the car";
    // The comparison is exact: a resting car has to reach speed 0, and a slow creep would fail.
    EXPECT_EQ(s.world->player.car_speed2, 0);
}

TEST(ChassisOnTrack, AcceleratesTurnsAndBrakes) {
    Session s;
    start(s, R"({"chassis":1})");
    World& w = *s.world;
    const double z0 = s.player_pose().position.z;
    drive(s, 100, in::kThrottle);
    const double v1 = w.player.car_speed2;
    // With the factor 0.00174625 used in the reversing test, 8000 units are 13.97 m/s, or about 31
    // mph.
    EXPECT_GT(v1, 8000) << "above 30 mph";
    EXPECT_GT(s.player_pose().position.z, z0 + 300) << "northwards";
    const double heading = w.player.carAngles[0];
    drive(s, 20, in::kThrottle | in::kRight);
    // Headings wrap at 1024 units, so the remainder takes the short way round: from 1020 to 12 is
    // 16 units, not 1008. The absolute value leaves the direction of the turn unchecked.
    EXPECT_GT(std::fabs(std::remainder(w.player.carAngles[0] - heading, 1024)), 10) << "turns";
    drive(s, 60, in::kBrake);
    // 600 units are about 1.05 m/s.
    EXPECT_LT(w.player.car_speed2, 600) << "brakes to a crawl";
    EXPECT_EQ(w.player.car_crashBmpFlag, 0);
}

TEST(ChassisOnTrack, BrakeAtAStandstillReversesUpTo6Point7MetresPerSecond) {
    Session s;
    start(s, R"({"chassis":1})");
    World& w = *s.world;
    // The car first stands for 20 frames without input, so the brake input that follows meets a
    // car at rest.
    drive(s, 20, 0);
    const double z0 = s.player_pose().position.z;
    double fastest = 0;
    for (int f = 0; f < 200; ++f) {
        s.step_frame(in::kBrake, kSubSteps);
        // The factor turns speed units into m/s, and 6.7 m/s is about 3837 units. The peak is kept
        // so that a brief overshoot of the limit shows as well.
        fastest = std::max(fastest, w.player.car_speed2 * 0.00174625);
    }
    EXPECT_EQ(w.player.reversing, 1);
    EXPECT_LT(s.player_pose().position.z, z0 - 100) << "backwards";
    EXPECT_GT(fastest, 6.0);
    EXPECT_LT(fastest, 6.7 + 0.2) << "the reverse speed is held";
    // Throttle while reversing brakes the car back to a stop first.
    drive(s, 30, in::kThrottle);
    // Thirty frames of throttle have to be enough to leave the reversing state.
    EXPECT_EQ(w.player.reversing, 0);
}

TEST(ChassisOnTrack, LeansAndLoadsTheOuterWheelsInACornerAndAntiRollChangesTheLean) {
    double leans[2] = {};
    const char* settings[2] = {R"({"chassis":1,"arb":-10})", R"({"chassis":1,"arb":10})"};
    // Each anti-roll setting is driven through a right and a left turn in separate sessions, so
    // both turns start from the same state after the same run-up.
    for (int k = 0; k < 2; ++k) {
        Session s;
        start(s, settings[k]);
        World& w = *s.world;
        drive(s, 80, in::kThrottle);
        drive(s, 12, in::kThrottle | in::kRight);
        const double right = side_load_difference(w);
        leans[k] = lean(w);
        Session t;
        start(t, settings[k]);
        drive(t, 80, in::kThrottle);
        drive(t, 12, in::kThrottle | in::kLeft);
        const double left = side_load_difference(*t.world);
        // Only the change of sign between the turns is tested, which keeps the check free of the
        // sign convention of the offsets.
        EXPECT_NE(right > 0, left > 0) << "the outer side carries more in either turn";
        EXPECT_GT(std::fabs(right), 0.1 * t.world->chassisDiagnostics[ct::kWeight]) << settings[k];
        EXPECT_NE(lean(*t.world) > 0, leans[k] > 0) << "leans out of either turn";
    }
    // Both leans come from right turns, so the anti-roll setting is the one difference between
    // them.
    EXPECT_GT(std::fabs(leans[0] - leans[1]), 0.05 * std::fabs(leans[0])) << "the anti-roll bars change the lean";
}

TEST(ChassisOnTrack, TractionControlHoldsTheWheelSlipDown) {
    // On a low-gravity world the engine asks more of the rear tyres than they hold.
    double slip[2] = {};
    for (int tc = 0; tc < 2; ++tc) {
        Session s;
        start(s, tc ? R"({"chassis":1,"grav":1.5,"tc":true})" : R"({"chassis":1,"grav":1.5,"tc":false})");
        for (int f = 0; f < 60; ++f) {
            s.step_frame(in::kThrottle, kSubSteps);
            // The peak over the whole run is kept, since slip may rise and fall while the car
            // gathers speed.
            slip[tc] = std::max(slip[tc], s.world->maxWheelSlip);
        }
    }
    EXPECT_GE(slip[0], 0.7) << "without tc the driven tyres reach their grip";
    // Traction control must cut the peak by more than 5 percent; it isn't asked to remove the
    // slip.
    EXPECT_LT(slip[1], slip[0] * 0.95);
}

TEST(ChassisOnTrack, HardBrakingLocksTheWheelsOnlyWithoutAbs) {
    int slides[2] = {};
    for (int abs = 0; abs < 2; ++abs) {
        Session s;
        start(s, abs ? R"({"chassis":1,"abs":1})" : R"({"chassis":1,"abs":0})");
        // The run-up gives the car enough speed for the 40 braking frames that are counted.
        drive(s, 120, in::kThrottle);
        for (int f = 0; f < 40; ++f) {
            s.step_frame(in::kBrake, kSubSteps);
            // Adds 1 for each frame that ends with the sliding flag set, so the count lies between
            // 0 and 40.
            slides[abs] += s.world->player.car_slidingFlag != 0;
        }
    }
    EXPECT_GT(slides[0], 20) << "locked wheels slide";
    EXPECT_EQ(slides[1], 0) << "anti-lock never locks";
}

TEST(ChassisOnTrack, LandsTheVelkaJumpOnItsWheels) {
    // The ramp's 9 degrees carry a car about 62 m only at a gravity well
    // below the sample image's 6.86 m/s^2: this is the jump at 3.5.
    Session s;
    // The car starts with the manual gearbox, which is why the loop has to send the gear changes
    // itself.
    start(s, R"({"chassis":1,"grav":3.5})", "SRNA", true);
    World& w = *s.world;
    bool airborne = false, landed = false;
    for (int f = 0; f < 400; ++f) {
        int input = in::kThrottle;
        // Each shift is held for a single frame on top of the throttle. The frame numbers belong
        // to this car, gravity and start, so a change to any of these can call for new ones.
        if (f == 97 || f == 150 || f == 223) input |= in::kShiftUp;
        s.step_frame(std::uint8_t(input), kSubSteps);
        const double contact = w.chassisDiagnostics[ct::kWheelsInContact];
        // Height is tested along with contact, so a car whose wheels leave the ground lower down
        // isn't taken to be over the jump.
        if (s.player_pose().position.y > 170 && contact == 0) airborne = true;
        // Landing counts only once the car has been airborne, with all four wheels down and beyond
        // z 14336. Both flags stay set, so later bounces don't undo them.
        if (airborne && contact == 4 && s.player_pose().position.z > 14336) landed = true;
    }
    EXPECT_TRUE(airborne) << "off the ramp";
    EXPECT_TRUE(landed) << "onto the landing";
    EXPECT_EQ(w.player.car_crashBmpFlag, 0) << "on its wheels";
    EXPECT_GT(s.player_pose().position.z, 15000) << "and on down the landing";
}

TEST(ChassisOnTrack, ACarWithEveryWheelInTheLakeIsCrashed) {
    Image image = world_step_test::sample_start("VELKA", "ZUBR");
    world_step_test::place_player(image, 21500, 8, 13800, 0, 0);
    Session s;
    // The prepared image is passed in so that the session begins at the place set above and not at
    // the usual start.
    start(s, R"({"chassis":1})", "ZUBR", false, &image);
    drive(s, 20, 0);
    // The value 2 sets this ending apart from the 0 that the other runs expect of an uncrashed
    // car.
    EXPECT_EQ(s.world->player.car_crashBmpFlag, 2);
}

}  // namespace

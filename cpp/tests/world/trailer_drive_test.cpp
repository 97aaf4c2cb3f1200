// Trailers towed over the sample tracks through the session at 50 sub-steps
// a frame: the simple trailer and the six-degree-of-freedom one follow the
// car through left and right corners without jitter, ride the VELKA jump
// and come down on their wheels, stay on the hitch, and keep a finite
// display pose in every sub-step; the full trailer, reversed, pushes a loose
// box the car never touches, and the race replays through a rewind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chassis/chassis_telemetry.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"
#include "support/world_step_fixture.hpp"
#include "trailer/trailer_body.hpp"
#include "vehicle/trailer_hitch.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::sample_start;

constexpr int kSubSteps = 50;

// The two trailer models with a 500 kg load.
const std::string kSimple = R"({"trl":500})";
const std::string kFull = R"({"trl":500,"trl6":true})";
// The full trailer behind the chassis model.
const std::string kChassisFull = R"({"trl":500,"trl6":true,"chassis":1})";

// The first lap corners of the ring OKRUH, steered along its centre line.
int okruh_input(int frame) {
    struct Span {
        int first, last, bits;
    };
    static const Span spans[] = {{1, 12, key::kLeft},   {16, 23, key::kRight}, {26, 31, key::kLeft},
                                 {35, 39, key::kRight}, {51, 54, key::kLeft},  {58, 62, key::kRight},
                                 {65, 70, key::kLeft},  {73, 80, key::kRight}, {83, 91, key::kLeft}};
    int bits = frame <= 86 ? key::kThrottle : 0;
    for (const Span& s : spans)
        if (frame >= s.first && frame <= s.last) bits |= s.bits;
    return bits;
}

struct Tow {
    Session s;
    explicit Tow(const std::string& settings, const std::string& track = "OKRUH", bool manual = false,
                 const std::string& layer = "") {
        std::string error;
        EXPECT_TRUE(s.start(sample_start(track, "ZUBR", manual), layer, settings, &error)) << error;
    }
    const CarState& car() const { return s.world->player; }
    // The display pose of every sub-step of the last frame is finite.
    bool poses_finite() const {
        for (const SubStepPose& p : s.world->subStepPoses) {
            if (!p.trailerValid) return false;
            for (const Vec3& v : p.trailerPose)
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        }
        return !s.world->subStepPoses.empty();
    }
};

TEST(TrailerDrive, WithoutCargoThereIsNoTrailer) {
    Tow t(R"({"trl":0,"trl6":true})");
    for (int frame = 0; frame < 20; ++frame) t.s.step_frame(key::kThrottle, kSubSteps);
    EXPECT_FALSE(t.car().hasTrailer);
    EXPECT_FALSE(t.s.world->trailerPoseValid);
    EXPECT_FALSE(t.s.world->subStepPoses.back().trailerValid);
    EXPECT_EQ(t.s.world->tow.probeValid, 0);
}

TEST(TrailerDrive, BothTrailersFollowTheCarThroughLeftAndRightCornersWithoutJitter) {
    for (const std::string& settings : {kSimple, kFull, kChassisFull}) {
        Tow t(settings);
        double minAngle = 0, maxAngle = 0, previous = 0, largestStep = 0;
        for (int frame = 0; frame < 100; ++frame) {
            t.s.step_frame(std::uint8_t(okruh_input(frame)), kSubSteps);
            const double a = t.car().trailerAngle;
            ASSERT_TRUE(std::isfinite(a)) << settings << " frame " << frame;
            ASSERT_TRUE(t.poses_finite()) << settings << " frame " << frame;
            minAngle = std::min(minAngle, a);
            maxAngle = std::max(maxAngle, a);
            largestStep = std::max(largestStep, std::fabs(a - previous));
            previous = a;
        }
        EXPECT_TRUE(t.s.world->trailerPoseValid) << settings;
        // It swings both ways, never past the hitch's stop, and smoothly.
        EXPECT_LT(minAngle, -0.02) << settings;
        EXPECT_GT(maxAngle, 0.02) << settings;
        EXPECT_LE(std::max(-minAngle, maxAngle), 1.35) << settings;
        EXPECT_LT(largestStep, 0.1) << settings << ": no jumps from frame to frame";
        EXPECT_GT(t.car().car_speed2, 10 * 256) << settings << ": the car still drives";
    }
}

// The distance between the trailer's hitch and the car's, classic units.
double hitch_gap(const World& w) {
    const CarState& car = w.player;
    const TrailerMass m = trailer_mass_properties(car);
    const Vec3 t = body_point_to_world(Vec3{0, kTrailerHitchHeight, 0}, car.trailerPos, car.trailerRot, m.centre);
    const Quat q = quat_from_car_angles(car.carAngles[0], car.carAngles[1], car.carAngles[2]);
    const HitchPoint hp = rear_hitch_point(w, car, w.tow.massCentre);
    const Vec3 h = quat_rotate(q, Vec3{hp.point[0] * 64, hp.point[1] * 64, hp.point[2] * 64});
    const double dx = t.x - (car.carPosition[0] + h.x), dy = t.y - (car.carPosition[1] + h.y),
                 dz = t.z - (car.carPosition[2] + h.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(TrailerDrive, TheFullTrailerStaysOnTheHitchAndItsWheelsAndIsPutBackWhenTornOff) {
    Tow t(kFull);
    int wheelsDown = 0;
    double largestGap = 0;
    for (int frame = 0; frame < 100; ++frame) {
        // Torn 5000 units aside: the next sub-step's probe puts it back on the hitch.
        if (frame == 50) t.s.world->player.trailerPos.x += 5000;
        t.s.step_frame(std::uint8_t(okruh_input(frame)), kSubSteps);
        ASSERT_TRUE(t.car().trailerJointActive);
        if (t.car().trailerWheelDown[0] && t.car().trailerWheelDown[1]) ++wheelsDown;
        largestGap = std::max(largestGap, hitch_gap(*t.s.world));
        EXPECT_LE(std::fabs(t.s.world->tow.hitchAngles[1]), 0.6 + 0.05) << "pitch within its limit, frame " << frame;
    }
    EXPECT_GT(wheelsDown, 90) << "on the road the trailer stands on both wheels";
    // Its nose rests on the hitch: a small share of its 650 kg (the axle lies
    // just behind its centre of mass) pushes the car down.
    ASSERT_TRUE(t.car().hitchLoad.set);
    EXPECT_GT(t.car().hitchLoad.value, 0);
    EXPECT_LT(t.car().hitchLoad.value, 0.3 * 650 * 9.81);
    // The car moves on between the last sub-step's solve and the frame's end.
    EXPECT_LT(largestGap, 100) << "never far from the hitch";
}

TEST(TrailerDrive, OverTheJumpTheSimpleTrailerTipsOntoItsStopAndLandsOnItsWheels) {
    Tow t(kSimple, "VELKA");
    int tippedAt = -1, landedAt = -1;
    for (int frame = 0; frame < 356; ++frame) {
        t.s.step_frame(frame <= 250 ? key::kThrottle : key::kBrake, kSubSteps);
        ASSERT_TRUE(t.poses_finite()) << frame;
        const CarState& car = t.car();
        ASSERT_LE(std::fabs(car.trailerPitch), 0.6) << frame;
        ASSERT_LE(std::fabs(car.trailerRoll), 1.4) << frame;
        const bool airborne = car.trailerWheelLoad[0] == 0 && car.trailerWheelLoad[1] == 0;
        // In the air nothing holds its tail up: it hangs nose down on the 0.6 rad stop.
        if (tippedAt < 0 && airborne && std::fabs(car.trailerPitch) == 0.6) tippedAt = frame;
        if (tippedAt >= 0 && landedAt < 0 && car.trailerWheelLoad[0] > 0 && car.trailerWheelLoad[1] > 0)
            landedAt = frame;
    }
    ASSERT_GE(tippedAt, 0) << "the jump tips it";
    ASSERT_GT(landedAt, tippedAt) << "and it comes down on its wheels";
    EXPECT_LT(std::fabs(t.car().trailerPitch), 0.3);
    EXPECT_EQ(t.car().trailerRoll, 0) << "straight over the jump: no roll";
}

TEST(TrailerDrive, OverTheJumpTheFullTrailerHangsOnItsPitchLimitAndLandsOnItsWheels) {
    Tow t(kFull, "VELKA");
    int tippedAt = -1, landedAt = -1;
    for (int frame = 0; frame < 316; ++frame) {
        t.s.step_frame(frame <= 250 ? key::kThrottle : key::kBrake, kSubSteps);
        ASSERT_TRUE(t.poses_finite()) << frame;
        const CarState& car = t.car();
        ASSERT_TRUE(car.trailerJointActive);
        const double pitch = t.s.world->tow.hitchAngles[1];
        // The limit pushes back on what passes it, so the hitch gives a little.
        ASSERT_LT(std::fabs(pitch), 0.65) << frame;
        const bool airborne = !car.trailerWheelDown[0] && !car.trailerWheelDown[1];
        if (tippedAt < 0 && airborne && std::fabs(pitch) > 0.55) tippedAt = frame;
        if (tippedAt >= 0 && landedAt < 0 && car.trailerWheelDown[0] && car.trailerWheelDown[1]) landedAt = frame;
    }
    ASSERT_GE(tippedAt, 0) << "in the air the trailer swings onto its pitch limit";
    ASSERT_GT(landedAt, tippedAt) << "and it lands on both wheels";
    EXPECT_LT(std::fabs(t.s.world->tow.hitchAngles[1]), 0.2);
    EXPECT_LT(std::fabs(t.s.world->tow.hitchAngles[2]), 0.05) << "straight over the jump: no roll";
}

// The chassis over the VELKA jump at a gravity at which it flies (3.5 m/s^2,
// SRNA with three shifts up): in the air nothing but the gyroscopic term
// turns the free body about its lateral axis, so its pitch rate holds from
// frame to frame. With the full trailer on the hitch, the hitch's vertical
// pull and the pitch limit's torque reach the chassis through the solver's
// 3-D entry and pitch it (most of all as the trailer's wheels come down
// before the car's).
TEST(TrailerDrive, OverTheJumpTheFullTrailerPitchesTheChassis) {
    double largest[2] = {0, 0};
    int airborneFrames[2] = {0, 0};
    for (int towing = 0; towing < 2; ++towing) {
        Session s;
        std::string error;
        ASSERT_TRUE(s.start(
            sample_start("VELKA", "SRNA", true), "",
            towing ? R"({"chassis":1,"grav":3.5,"trl":500,"trl6":true})" : R"({"chassis":1,"grav":3.5})", &error))
            << error;
        const World& w = *s.world;
        double previous = 0;
        bool wasAirborne = false;
        // Full throttle with three shifts up, as the chassis's own jump.
        for (int frame = 0; frame < 500; ++frame) {
            int input = key::kThrottle;
            if (frame == 97 || frame == 150 || frame == 223) input |= key::kShiftUp;
            s.step_frame(std::uint8_t(input), kSubSteps);
            const Vec3 R = quat_rotate(w.player.chassisOrientation, Vec3{1, 0, 0});
            const Vec3& omega = w.player.chassisAngularVelocity;
            const double pitchRate = (R.x * omega.x + R.y * omega.y) + R.z * omega.z;
            const bool airborne =
                w.chassisDiagnostics[chassis_telemetry::kWheelsInContact] == 0 && s.player_pose().position.y > 50;
            if (airborne && wasAirborne) {
                largest[towing] = std::max(largest[towing], std::fabs(pitchRate - previous));
                ++airborneFrames[towing];
            }
            previous = pitchRate;
            wasAirborne = airborne;
        }
        if (towing) {
            EXPECT_TRUE(w.player.trailerJointActive);
        }
    }
    ASSERT_GT(airborneFrames[0], 10) << "the chassis alone flies";
    ASSERT_GT(airborneFrames[1], 10) << "and with the trailer";
    // Alone in the air its pitch rate holds (it does to the bit); so it did
    // with the trailer while the chassis towed through the planar entry,
    // which passes on only the pull along the ground and the yaw.
    EXPECT_LT(largest[0], 1e-9) << "alone in the air its pitch rate holds";
    EXPECT_GT(largest[1], 0.05) << "the trailer pitches it";
}

TEST(TrailerDrive, ARewoundTowReplaysBitForBit) {
    for (const std::string& settings : {kSimple, kFull}) {
        Tow t(settings);
        std::vector<std::uint32_t> first;
        for (int frame = 0; frame < 60; ++frame) {
            t.s.step_frame(std::uint8_t(okruh_input(frame)), kSubSteps);
            first.push_back(state_hash(*t.s.world, 0, kFrameHashEnd));
        }
        // Back 35 frames: to the keyframe of frame 20, then stepped to 25 again.
        ASSERT_EQ(t.s.rewind(35), 25);
        for (int frame = 25; frame < 60; ++frame) {
            t.s.step_frame(std::uint8_t(okruh_input(frame)), kSubSteps);
            EXPECT_EQ(state_hash(*t.s.world, 0, kFrameHashEnd), first[std::size_t(frame)])
                << settings << " frame " << frame;
        }
    }
}

// A loose box of 16 units on the road 39 units behind the trailer's centre,
// which stands 99 units behind the car's; the car's box is 85 units long.
std::string box_behind_the_trailer() {
    return R"({"cars":{"ZUBR":{"boxes":[{"min":[-15,0,-45],"max":[15,20,40]}]}},)"
           R"("objBodies":[{"type":"box","half":[8,8,8],"c":[13860,8,14500]}]})";
}

// Stands for 5 frames, then reverses.
std::uint8_t reverse_input(int frame) { return frame < 5 ? 0 : key::kBrake; }

bool trailer_state_finite(const CarState& car) {
    auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (double q : car.trailerRot)
        if (!std::isfinite(q)) return false;
    return finite(car.trailerPos) && finite(car.trailerVel) && finite(car.trailerAngVel);
}

// The frame's state hash folded with the bits of the bodies' poses and velocities.
std::uint32_t hash_with_bodies(const Session& s) {
    std::uint32_t h = state_hash(*s.world, 0, kFrameHashEnd);
    auto fold = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
    };
    for (const RigidBody& b : s.world->rigidWorld.bodies) {
        fold(&b.position, sizeof b.position);
        fold(&b.orientation, sizeof b.orientation);
        fold(&b.velocity, sizeof b.velocity);
        fold(&b.angular_velocity, sizeof b.angular_velocity);
    }
    return h;
}

TEST(TrailerDrive, TheFullTrailerPushesALooseBoxItReversesIntoAndTheRaceReplays) {
    constexpr int kFrames = 45;
    Tow t(kFull, "OKRUH", false, box_behind_the_trailer());
    Tow simple(kSimple, "OKRUH", false, box_behind_the_trailer());
    Session& full = t.s;
    std::vector<std::uint32_t> first;
    for (int frame = 0; frame < kFrames; ++frame) {
        full.step_frame(reverse_input(frame), kSubSteps);
        simple.s.step_frame(reverse_input(frame), kSubSteps);
        ASSERT_TRUE(trailer_state_finite(t.car())) << "frame " << frame;
        ASSERT_TRUE(t.poses_finite()) << "frame " << frame;
        first.push_back(hash_with_bodies(full));
    }
    ASSERT_TRUE(t.car().trailerJointActive);
    ASSERT_EQ(full.world->rigidWorld.bodies.size(), 1u);
    ASSERT_EQ(simple.s.world->rigidWorld.bodies.size(), 1u);
    const Vec3 pushed = full.world->rigidWorld.bodies[0].position;
    const Vec3 left = simple.s.world->rigidWorld.bodies[0].position;
    const double carZ = t.car().carPosition[2] / 64.0;

    // The car has backed 52 units and the trailer has carried the box 46 units
    // back before it, straight down the road; the car's own box never met it:
    // its tail stays 79 units from the box.
    EXPECT_EQ(full.world->rigidCarContacts, 0) << "the car never touches the box";
    EXPECT_LT(pushed.z, 14500.0 - 40.0) << "pushed back along the road";
    EXPECT_NEAR(pushed.x, 13860.0, 0.5) << "straight back";
    EXPECT_GT(carZ - 45.0 - (pushed.z + 8.0), 60.0);
    // Behind the simple trailer, which meets no bodies, the same reverse
    // leaves the box where it stood.
    EXPECT_EQ(simple.s.world->rigidCarContacts, 0);
    EXPECT_NEAR(left.z, 14500.0, 1e-6);
    EXPECT_NEAR(left.x, 13860.0, 1e-6);
    EXPECT_TRUE(full.world->trailerPoseValid);

    // Back 25 frames: to the keyframe of frame 20, just after the first push.
    ASSERT_EQ(full.rewind(25), 20);
    for (int frame = 20; frame < kFrames; ++frame) {
        full.step_frame(reverse_input(frame), kSubSteps);
        EXPECT_EQ(hash_with_bodies(full), first[std::size_t(frame)]) << "frame " << frame;
    }
}

}  // namespace

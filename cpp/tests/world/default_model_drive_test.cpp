// The default car model (with its simple tyre model, "tm"
// on) driven over the sample tracks through the session at 50 sub-steps a
// frame, the game's rate: steering and self-centring, sliding past the grip
// limit, braking to a stop, the driving aids, and custom bodies of three and
// six wheels that tip over on a steep side slope.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::place_player;
using world_step_test::sample_start;

constexpr int kSubSteps = 50;
using Script = std::function<int(int frame)>;

// What a frame of the race shows: the session's pose and telemetry, and the
// model's drift angle and wheel slip from the World.
struct Frame {
    double heading = 0;  // 1024 per turn
    double roll = 0;
    Vec3 position{};
    double mph = 0;
    double steer = 0;
    bool crash = false;
    double drift = 0;  // direction of travel against the heading, 1024 per turn
    double slip = 0;   // largest wheel slip
    bool sliding = false;
    double forwardSpeed = 0;
    std::array<double, 4> wheelSpins{};
};

struct Race {
    Session s;

    explicit Race(const std::string& settings, const std::string& track = "OKRUH", const std::string& layer = "",
                  const Image* image = nullptr) {
        std::string error;
        const Image start = image ? *image : sample_start(track, "ZUBR");
        EXPECT_TRUE(s.start(start, layer, settings, &error)) << error;
    }

    Frame step(int input) {
        s.step_frame(std::uint8_t(input), kSubSteps);
        Frame f;
        const CarPose p = s.player_pose();
        const SessionTelemetry t = s.telemetry();
        const CarState& car = s.world->player;
        f.heading = p.angles[0];
        f.roll = p.angles[2];
        f.position = p.position;
        f.mph = t.speedMph;
        f.steer = t.steer;
        f.crash = t.crash != 0;
        f.drift = car.car_wheelAngle;
        f.slip = s.world->maxWheelSlip;
        f.sliding = car.car_slidingFlag != 0;
        f.forwardSpeed = car.forwardSpeed.value;
        for (std::size_t i = 0; i < 4; ++i) f.wheelSpins[i] = car.wheelEngine[kWheelSpin + i];
        return f;
    }

    Frame drive(int frames, const Script& script) {
        Frame f;
        for (int i = 0; i < frames; ++i) f = step(script(s.frame));
        return f;
    }
};

// Heading change from a to b, -512 .. 512.
double turn(double a, double b) { return std::fmod(b - a + 1536, 1024) - 512; }

TEST(DefaultModelDrive, TheCarTurnsWithTheSteeringAndSelfCentres) {
    for (int direction : {key::kLeft, key::kRight}) {
        Race r("", "VELKA");
        const Frame start = r.drive(40, [](int) { return key::kThrottle; });
        ASSERT_GT(start.mph, 8);
        EXPECT_NEAR(turn(0, start.heading), 0, 0.5) << "straight ahead without steering";

        const Frame steered = r.drive(20, [&](int) { return key::kThrottle | direction; });
        const double turned = turn(start.heading, steered.heading);
        if (direction == key::kLeft) {
            EXPECT_GT(turned, 40) << "left turns the heading up";
            EXPECT_LT(steered.steer, 0);
        } else {
            EXPECT_LT(turned, -40) << "right turns the heading down";
            EXPECT_GT(steered.steer, 0);
        }

        // Released, the steering returns to the centre and the car runs straight again.
        Frame last = r.drive(20, [](int) { return key::kThrottle; });
        EXPECT_EQ(last.steer, 0);
        const Frame later = r.drive(10, [](int) { return key::kThrottle; });
        EXPECT_LT(std::fabs(turn(last.heading, later.heading)), 1.0);
        EXPECT_LT(std::fabs(later.drift), 1.0);
    }
}

TEST(DefaultModelDrive, PastTheGripLimitTheTyresSlideAndTheCarDriftsOutwards) {
    // Full lock at 15 mph stays inside the grip: the car rolls round the
    // turn, its path at the centre of mass pointing into the turn.
    Race gentle("", "OKRUH");
    gentle.drive(30, [](int) { return key::kThrottle; });
    double gentleSlip = 0, gentleDrift = 0;
    for (int i = 0; i < 15; ++i) {
        const Frame f = gentle.step(key::kLeft);
        gentleSlip = std::max(gentleSlip, f.slip);
        gentleDrift = std::min(gentleDrift, f.drift);
    }
    EXPECT_LT(gentleSlip, 1.0);
    EXPECT_GE(gentleDrift, 0) << "no lateral speed out of the turn";

    // Full lock at 45 mph: the slip passes the tyres' peak, they slide and
    // the car gains a lateral speed out of the turn.
    Race fast("", "OKRUH");
    const Frame before = fast.drive(100, [](int) { return key::kThrottle; });
    ASSERT_GT(before.mph, 40);
    double slip = 0, drift = 0;
    bool slid = false;
    for (int i = 0; i < 15; ++i) {
        const Frame f = fast.step(key::kThrottle | key::kLeft);
        slip = std::max(slip, f.slip);
        drift = std::min(drift, f.drift);
        slid = slid || f.sliding;
    }
    EXPECT_GT(slip, 1.2);
    EXPECT_TRUE(slid);
    EXPECT_LT(drift, -3.0);
}

TEST(DefaultModelDrive, BrakingStopsTheCarWithoutItRollingBackwards) {
    for (const char* settings : {"", R"({"sim":true})"}) {
        Race r(settings, "OKRUH");
        r.drive(70, [](int) { return key::kThrottle; });
        Frame f = r.step(key::kBrake);
        ASSERT_GT(f.mph, 25) << settings;
        double last = f.mph;
        int frames = 1;
        // Brake until the car all but stands (held on, the brake would select reverse).
        for (; frames < 200 && f.mph > 0.3; ++frames) {
            f = r.step(key::kBrake);
            ASSERT_LE(f.mph, last) << settings << " frame " << frames;
            ASSERT_GE(f.forwardSpeed, 0) << settings << " frame " << frames;
            for (double w : f.wheelSpins) ASSERT_GE(w, 0) << settings << " frame " << frames;
            last = f.mph;
        }
        EXPECT_LT(frames, 120) << settings;
        if (settings[0] != 0) continue;
        // Released, the car stands still.
        const Frame stop = r.drive(5, [](int) { return 0; });
        const Frame still = r.drive(20, [](int) { return 0; });
        EXPECT_EQ(still.mph, 0);
        EXPECT_EQ(still.position.z, stop.position.z);
    }
}

// Each aid changes what it acts on: settings without the aid against
// settings with it.
struct AidCase {
    const char* aid;
    const char* without;
    const char* with;
};

TEST(DefaultModelDrive, EachDrivingAidChangesWhatItActsOn) {
    // Traction control (full wheel level): full throttle on the grass spins the rear wheels.
    {
        double kappa[2] = {};
        const char* settings[2] = {R"({"sim":true,"tc":false})", R"({"sim":true})"};
        for (int i = 0; i < 2; ++i) {
            Image start = sample_start("OKRUH", "ZUBR");
            place_player(start, 12000, 8, 12000, 0, 0);
            Race r(settings[i], "OKRUH", "", &start);
            for (int f = 0; f < 60; ++f) {
                r.step(key::kThrottle);
                const CarState& car = r.s.world->player;
                kappa[i] =
                    std::max({kappa[i], car.wheelEngine[kWheelSlipRatio + 2], car.wheelEngine[kWheelSlipRatio + 3]});
            }
        }
        EXPECT_GT(kappa[0], 2.0) << "without traction control the wheels spin up";
        EXPECT_LT(kappa[1], 0.5 * kappa[0]);
    }

    // Anti-lock brakes: full braking from 35 mph locks the wheels without them.
    for (const char* model : {"", R"(,"sim":true)"}) {
        int lockedFrames[2] = {};
        const std::string settings[2] = {std::string(R"({"abs":0)") + model + "}",
                                         std::string(R"({"abs":1)") + model + "}"};
        for (int i = 0; i < 2; ++i) {
            Race r(settings[i], "OKRUH");
            r.drive(100, [](int) { return key::kThrottle; });
            for (int f = 0; f < 30; ++f) lockedFrames[i] += r.step(key::kBrake).sliding ? 1 : 0;
        }
        EXPECT_GT(lockedFrames[0], 10) << settings[0];
        EXPECT_EQ(lockedFrames[1], 0) << settings[1];
    }

    // Stability aid: a car sliding off the road at full lock onto the grass
    // spins round without it, and stays pointed along its way with it.
    {
        double drift[2] = {};
        const char* settings[2] = {"", R"({"esp":3})"};
        for (int i = 0; i < 2; ++i) {
            Race r(settings[i], "OKRUH");
            r.drive(200, [](int f) { return key::kThrottle | (f > 100 && f < 140 ? key::kLeft : 0); });
            for (int f = 0; f < 60; ++f) drift[i] = std::max(drift[i], std::fabs(r.step(key::kThrottle).drift));
        }
        EXPECT_GT(drift[0], 256) << "the car turns its back to its way";
        EXPECT_LT(drift[1], 30);
    }

    // Limited-slip differential: an open differential pulls through a fast
    // corner with the lightly loaded inner wheel and leaves the car slower.
    {
        double mph[2] = {};
        const char* settings[2] = {R"({"lsd":0})", R"({"lsd":100})"};
        for (int i = 0; i < 2; ++i) {
            Race r(settings[i], "OKRUH");
            mph[i] = r.drive(135, [](int f) { return key::kThrottle | (f > 100 && f < 130 ? key::kLeft : 0); }).mph;
        }
        EXPECT_LT(mph[0], mph[1] - 0.5);
    }
}

// Custom bodies on the slope of VELKA's plateau, whose ground rises to the
// east: placed heading north, the body leans some 20 degrees to its left.
// The roll-over model reads the body's accelerations, so the slope alone
// tips nothing; a hard right turn on it carries the load past the tall
// body's outer edge.
std::string body_layer(int wheels, double h, double halfTrack) {
    auto w = [](double lon, double lat, const char* extra) {
        return "{\"lon\":" + std::to_string(lon) + ",\"lat\":" + std::to_string(lat) +
               ",\"x\":" + std::to_string(-lat * 1050) + ",\"z\":" + std::to_string(lon * 1050) + ",\"brake\":1" +
               extra + "}";
    };
    std::string list, slots, wf, wx, m;
    if (wheels == 3) {
        // One steered front wheel, two driven rear wheels; the wheels' centre
        // lies 0.2 m behind the body's origin.
        list = w(1.0, 0, ",\"steer\":1") + "," + w(-0.8, halfTrack, ",\"drive\":1,\"hb\":1") + "," +
               w(-0.8, -halfTrack, ",\"drive\":1,\"hb\":1");
        slots = "[0,0,2,1]";
        wf = "[1,-0.5,-0.5]";
        wx = "[0,-1,1]";
        m = "[0,-210]";
    } else {
        // Three axles, the front two steered, the rear two driven.
        list = w(1.5, halfTrack, ",\"steer\":1") + "," + w(1.5, -halfTrack, ",\"steer\":1") + "," +
               w(0, halfTrack, ",\"steer\":1,\"drive\":1") + "," + w(0, -halfTrack, ",\"steer\":1,\"drive\":1") + "," +
               w(-1.5, halfTrack, ",\"drive\":1,\"hb\":1") + "," + w(-1.5, -halfTrack, ",\"drive\":1,\"hb\":1");
        slots = "[0,1,5,4]";
        wf = "[1,1,0,0,-1,-1]";
        wx = "[-1,1,-1,1,-1,1]";
        m = "[0,0]";
    }
    return "{\"veh\":{\"ZUBR\":{\"N\":" + std::to_string(wheels) + ",\"slots\":" + slots + ",\"wheels\":[" + list +
           "],\"L\":2.5,\"gyr\":1.2,\"kg\":1500,\"mu\":1,\"h\":" + std::to_string(h) +
           ",\"scale\":16.4,\"cgJ\":[0,0],\"pose\":{\"wf\":" + wf + ",\"wx\":" + wx + ",\"m\":" + m + "}}}}";
}

struct SlopeRun {
    double mph = 0;        // when the turn begins
    double northward = 0;  // game units driven
    double roll = 0;       // while driving straight on the slope
    double maxTip = 0;
    bool crashed = false;
};

SlopeRun slope_run(const std::string& layer, bool turnRight) {
    Image start = sample_start("VELKA", "ZUBR");
    place_player(start, 12800, 240, 23000, 0, 0);
    Race r("", "VELKA", layer, &start);
    SlopeRun out;
    const Frame first = r.step(key::kThrottle);
    const Frame straight = r.drive(99, [](int) { return key::kThrottle; });
    out.mph = straight.mph;
    out.northward = straight.position.z - first.position.z;
    out.roll = straight.roll;
    for (int f = 0; f < 70; ++f) {
        const Frame now = r.step(f < 50 ? key::kThrottle | (turnRight ? key::kRight : 0) : 0);
        out.maxTip = std::max(out.maxTip, r.s.world->player.tipAngle);
        out.crashed = out.crashed || now.crash;
    }
    return out;
}

TEST(DefaultModelDrive, CustomBodiesOfThreeAndSixWheelsDriveAndTipOverOnASideSlope) {
    for (int wheels : {3, 6}) {
        const std::string tall = body_layer(wheels, wheels == 3 ? 0.9 : 1.8, wheels == 3 ? 0.55 : 0.4);
        const SlopeRun turned = slope_run(tall, true);
        EXPECT_GT(turned.mph, 10) << wheels << " wheels";
        EXPECT_GT(turned.northward, 100) << wheels << " wheels";
        EXPECT_LT(turned.roll, -40) << wheels << " wheels: the body leans on the slope";
        EXPECT_TRUE(turned.crashed) << wheels << " wheels: the turn rolls the body over";
        EXPECT_GT(turned.maxTip, 0.8) << wheels << " wheels";

        const SlopeRun straight = slope_run(tall, false);
        EXPECT_EQ(straight.maxTip, 0) << wheels << " wheels";
        EXPECT_FALSE(straight.crashed) << wheels << " wheels";

        const SlopeRun low = slope_run(body_layer(wheels, 0.5, 0.9), true);
        EXPECT_FALSE(low.crashed) << wheels << " wheels: a low, wide body stays on its wheels";
    }
}

}  // namespace

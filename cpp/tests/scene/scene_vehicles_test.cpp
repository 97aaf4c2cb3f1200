// The per-car sections of a custom-track scene that the car models read: the
// custom vehicle bodies of "veh" (read, checked, their support derived) and
// the collision boxes of "cars".
#include <string>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/json.hpp"
#include "rivlox/session.hpp"
#include "scene/scene_load.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

// One body and whether it should survive. The flag drives all the checks: a kept body has an entry
// and no problem, a refused one has no entry and exactly one problem.
struct VehCase {
    const char* what;
    const char* body;  // the "veh" entry of car "ZUBR"
    bool kept;
};

// N may be 0 to 8 and each slot 0 to 7, both in "slots" and in the wheels. N is truncated before
// the test, so 4.9 passes as 4 and -4.9 fails as -4. The slot list may be shorter than N, as the
// body with eight wheels and four slots shows.
TEST(SceneVehicles, AWheelCountOrSlotOutsideTheEightWheelsIsRefused) {
    const VehCase cases[] = {
        {"four wheels", R"({"N":4,"slots":[0,1,2,3],"wheels":[{"slot":0},{"slot":1},{"slot":2},{"slot":3}]})", true},
        {"an empty body", "{}", true},
        {"eight wheels", R"({"N":8,"slots":[7,6,5,4]})", true},
        {"N 4.9 reads 4", R"({"N":4.9})", true},
        {"nine wheels", R"({"N":9})", false},
        {"N -4.9 reads -4", R"({"N":-4.9})", false},
        {"N not a number", R"({"N":1e300})", false},
        {"slot 8", R"({"N":4,"slots":[0,1,2,8]})", false},
        {"slot -1", R"({"N":4,"slots":[-1,1,2,3]})", false},
        {"a wheel's slot 9", R"({"N":2,"wheels":[{"slot":0},{"slot":9}]})", false},
    };
    for (const VehCase& c : cases) {
        auto w = world_step_test::zero_world();
        // The reader takes the value of "veh" itself, a map from car name to body, not the whole
        // scene.
        read_scene_vehicles(*w, parse_json(std::string(R"({"ZUBR":)") + c.body + "}"));
        EXPECT_EQ(w->customBodies.count("ZUBR"), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(w->sceneProblemCount, c.kept ? 0 : 1) << c.what;
        if (!c.kept) {
            // rfind with position 0 matches at the start of the text alone, so this checks the
            // prefix with the car's name and leaves the reason open.
            EXPECT_EQ(w->firstSceneProblem.rfind("custom: vozidlo ZUBR: ", 0), 0u) << w->firstSceneProblem;
        }
    }
}

// The body goes through one read that fills the fields, checks them and derives the support.
// Repeated slots such as the two zeros are allowed.
TEST(SceneVehicles, ABodyIsReadWholeWithItsSupport) {
    auto w = world_step_test::zero_world();
    read_scene_vehicles(*w, parse_json(R"({"TRIK":{"N":3,"slots":[0,0,2,1],"L":1.8,"gyr":0.9,"kg":600,"mu":1.1,
        "h":0.7,"scale":16.4,"cgJ":[1,-2],"pose":{"wf":[1,-0.5,-0.5],"wx":[0,-1,1],"m":[0,-210]},
        "wheels":[{"lon":1,"lat":0,"x":0,"z":1050,"steer":2,"brake":1},
                  {"lon":-0.8,"lat":0.6,"drive":1,"hb":true},{"lon":-0.8,"lat":-0.6,"drive":1}]}})"));
    ASSERT_EQ(w->customBodies.count("TRIK"), 1u);
    const VehicleDef& b = w->customBodies.at("TRIK");
    EXPECT_EQ(b.N, 3);
    EXPECT_EQ(b.slots, (std::vector<std::int32_t>{0, 0, 2, 1}));
    EXPECT_EQ(b.wheels.size(), 3u);
    EXPECT_EQ(b.wheels[0].steer, 1) << "a number other than 0 is true";
    EXPECT_EQ(b.wheels[1].hb, 1);
    EXPECT_EQ(b.wheels[1].slot, 0) << "a missing slot reads 0";
    EXPECT_EQ(b.wheels[1].R, 0) << "the loader writes every field, a missing one as 0";
    EXPECT_EQ(b.gyr, 0.9);
    EXPECT_EQ(b.cgJ[1], -2);
    EXPECT_EQ(b.wx, (std::vector<double>{0, -1, 1}));
    EXPECT_EQ(b.poseM[1], -210);
    ASSERT_TRUE(b.support.built);
    // The three wheels stand at the corners of a triangle, so the support outline has three points
    // and three edges.
    EXPECT_EQ(b.support.pointCount, 3);
    EXPECT_EQ(b.support.edgeCount, 3);
}

TEST(SceneCarBoxes, ACarWithoutBoxesGetsNoEntry) {
    auto w = world_step_test::zero_world();
    read_scene_car_boxes(*w, parse_json(R"({"ZUBR":{"boxes":[{"min":[-15,0,-37],"max":[15,21,37]},
        {"min":[-10,0,-45],"max":[10,5,-37]}]},"SRNA":{"boxes":[]},"LOSA":{}})"));
    ASSERT_EQ(w->carBoxes.count("ZUBR"), 1u);
    EXPECT_EQ(w->carBoxes.at("ZUBR").size(), 2u);
    EXPECT_EQ(w->carBoxes.at("ZUBR")[1].min.z, -45);
    EXPECT_EQ(w->carBoxes.count("SRNA"), 0u);
    EXPECT_EQ(w->carBoxes.count("LOSA"), 0u);
}

// Follows a refusal from the scene text to the running game: the start succeeds, the problem stays
// readable in the telemetry after 40 frames, and the car has no custom body yet gathers speed
// under throttle.
TEST(SceneVehicles, ARefusedBodyShowsInTheTelemetryAndTheCarDrivesWithoutIt) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(world_step_test::sample_start("VELKA", "ZUBR"), R"({"veh":{"ZUBR":{"N":12}}})", "", &error))
        << error;
    for (int f = 0; f < 40; ++f) s.step_frame(world_step_test::input::kThrottle, 10);
    const SessionTelemetry t = s.telemetry();
    EXPECT_EQ(t.problemCount, 1);
    EXPECT_EQ(t.firstProblem, "custom: vozidlo ZUBR: počet kol mimo 0..8");
    EXPECT_FALSE(s.world->player.customBody);
    EXPECT_GT(t.speedMph, 5);
}

}  // namespace

// The "bikes" section of a custom-track scene: each car id's parameters over
// the defaults, values the bike dynamics would divide by repaired with a
// scene problem, and the session telling a bike from a car.
#include <string>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/json.hpp"
#include "scene/scene_load.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

TEST(SceneBikes, EveryEntryIsABikeAndABadValueTakesItsDefaultWithAProblem) {
    auto w = world_step_test::zero_world();
    read_scene_bikes(*w, parse_json(R"({"OREL": {"final": 7}, "KOZA": {"mass": {"bike": 0}, "final": 5},
                                        "RYBA": "not an object"})"));
    ASSERT_EQ(w->jsonBikes.size(), 3u);
    EXPECT_EQ(w->jsonBikes.at("OREL").finalDrive, 7.0);
    EXPECT_EQ(w->jsonBikes.at("KOZA").massBike, 195.0) << "repaired";
    EXPECT_EQ(w->jsonBikes.at("KOZA").finalDrive, 5.0) << "the rest as given";
    EXPECT_EQ(w->jsonBikes.at("RYBA").massBike, 195.0);
    EXPECT_EQ(w->sceneProblemCount, 1);
    EXPECT_EQ(w->firstSceneProblem, "custom: motorka KOZA: neplatná hodnota mass.bike, platí výchozí");
}

TEST(SceneBikes, TheLayerMakesTheCarIdABikeAndAMissingSectionNone) {
    for (const bool withBikes : {true, false}) {
        Session s;
        std::string error;
        const std::string layer = withBikes ? R"({"bikes": {"ZUBR": {}}})" : R"({"veh": {}})";
        ASSERT_TRUE(s.start(world_step_test::sample_start("VELKA", "ZUBR"), layer, "", &error)) << error;
        EXPECT_EQ(s.player_car_is_bike(), withBikes);
        EXPECT_EQ(s.world->jsonBikes.size(), withBikes ? 1u : 0u);
    }
}

}  // namespace

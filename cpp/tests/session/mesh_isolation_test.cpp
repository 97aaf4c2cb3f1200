// A second session's scene load must not change the meshes that a live
// race, and the rewinds of that race, see.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "collision/builtin_shapes.hpp"
#include "collision/shape_queries.hpp"
#include "records/world.hpp"
#include "session_fixture.hpp"

namespace rivlox {
namespace {

using test::start_zero;
using test::step_frames;

const char* const kLiveLayer = R"({"meshes":{"bank":{"v":[0,0,0,64,0,0,0,0,64],"t":[0,1,2],"q":3}}})";
const char* const kReplayLayer =
    R"({"meshes":{"bank":{"v":[0,0,0,64,0,0,0,0,64,64,0,64],"t":[0,1,2,1,3,2],"q":3},"extra":{"v":[0,0,0],"t":[]}}})";

int vertices_of(const char* name) {
    const ShapeGeometry* g = find_shape_mesh(name);
    return g ? g->vertexCount : -1;
}

TEST(MeshIsolation, EachRaceSeesTheMeshesOfItsOwnScene) {
    Session live;
    start_zero(live, kLiveLayer);
    step_frames(live, 30);
    EXPECT_EQ(vertices_of("bank"), 3);

    Session reference;  // a reference replay run beside the live race
    start_zero(reference, kReplayLayer);
    step_frames(reference, 5);
    EXPECT_EQ(vertices_of("bank"), 4);
    EXPECT_EQ(vertices_of("extra"), 1);

    live.step_frame(0, 10);
    EXPECT_EQ(vertices_of("bank"), 3);
    EXPECT_EQ(vertices_of("extra"), -1);
    live.rewind(15);
    EXPECT_EQ(vertices_of("bank"), 3) << "keyframes carry the registry of their World";

    Session plain;  // a scene without meshes sees the built-in shapes, whatever was loaded before
    start_zero(plain);
    plain.step_frame(0, 10);
    EXPECT_EQ(find_shape_mesh("bank"), builtin_shape_geometry("bank"));
    EXPECT_EQ(vertices_of("extra"), -1);

    reference.step_frame(0, 10);
    EXPECT_EQ(vertices_of("bank"), 4);
}

TEST(MeshIsolation, ARestartReloadsTheMeshes) {
    Session s;
    start_zero(s, kLiveLayer);
    const std::shared_ptr<MeshRegistry> first = s.world->meshRegistry;
    s.build_world();
    EXPECT_NE(s.world->meshRegistry, first);
    s.step_frame(0, 10);
    EXPECT_EQ(vertices_of("bank"), 3);
}

// Races on two threads, each loading its own scene again and again: the
// meshes that each thread's lookups see are always those of its own race.
TEST(MeshIsolation, RacesOnTwoThreadsSeeTheirOwnMeshes) {
    const auto race = [](const char* layer, int vertices, std::string& result) {
        for (int round = 0; round < 20 && result.empty(); ++round) {
            Session s;
            start_zero(s, layer);
            for (int f = 0; f < 5; ++f) {
                s.step_frame(0, 4);
                if (vertices_of("bank") != vertices) {
                    result = "round " + std::to_string(round) + ": the other thread's mesh";
                    return;
                }
            }
        }
    };
    std::string live, replay;
    std::thread a(race, kLiveLayer, 3, std::ref(live));
    std::thread b(race, kReplayLayer, 4, std::ref(replay));
    a.join();
    b.join();
    EXPECT_EQ(live, "");
    EXPECT_EQ(replay, "");
}

}  // namespace
}  // namespace rivlox

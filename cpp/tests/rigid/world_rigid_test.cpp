// The World's rigid hooks: the rigid world set up on first use, the body step
// with the player's car in it, and the car's share of the push.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "records/rigid_world_reset.hpp"
#include "records/world.hpp"
#include "rigid/rigid_fixture.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/json.hpp"
#include "rivlox/memory_map.hpp"
#include "world/world_rigid.hpp"

namespace rivlox {
namespace {

using rigid_test::box_desc;

std::unique_ptr<World> zero_world(bool dyn_on = true) {
    const std::vector<std::uint8_t> image(kMinImageSize, 0);
    PhysConfig phys;
    phys.dynOn = dyn_on;
    return std::make_unique<World>(image.data(), image.size(), phys);
}

TEST(WorldRigid, SetUpOnFirstUseOnlyWithBodies) {
    auto off = zero_world(false);
    off->sceneBodies.push_back(box_desc(Vec3{0, 1, 0}, Vec3{1, 1, 1}));
    EXPECT_EQ(rigid_world(*off), nullptr);
    step_bodies(*off, nullptr, 0.004);
    EXPECT_FALSE(off->rigidBuilt);
    EXPECT_EQ(off->rigidBodySteps, 0);

    // A scene without bodies: built once, never ready, never rebuilt.
    auto empty = zero_world();
    empty->customScene = DeepPtr<CustomScene>(std::make_unique<CustomScene>());
    EXPECT_EQ(rigid_world(*empty), nullptr);
    EXPECT_TRUE(empty->rigidBuilt);
    empty->sceneBodies.push_back(box_desc(Vec3{0, 1, 0}, Vec3{1, 1, 1}));
    EXPECT_EQ(rigid_world(*empty), nullptr);
    reset_rigid_world(*empty);  // a new start sets it up again
    EXPECT_NE(rigid_world(*empty), nullptr);

    auto one = zero_world();
    one->sceneBodies.push_back(box_desc(Vec3{0, 1, 0}, Vec3{1, 1, 1}));
    RigidWorld* rw = rigid_world(*one);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->scale, 20.0);
    EXPECT_EQ(rw->bodies.size(), 1u);
    EXPECT_EQ(rigid_world(*one), rw);
}

TEST(WorldRigid, RefusedAndFixedBodiesAreNoted) {
    auto w = zero_world();
    BodyDesc massless = box_desc(Vec3{0, 1, 0}, Vec3{1, 1, 1});
    massless.has_mass = true;
    massless.mass = -3;
    BodyDesc empty_hull;
    empty_hull.kind = 4;
    w->sceneBodies = {massless, empty_hull, box_desc(Vec3{5, 1, 0}, Vec3{1, 1, 1})};
    RigidWorld* rw = rigid_world(*w);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->bodies.size(), 2u);
    EXPECT_TRUE(rw->bodies[0].fixed);
    EXPECT_EQ(rw->bodies[0].inverse_mass, 0.0);
    EXPECT_EQ(w->sceneProblemCount, 2);
    EXPECT_EQ(w->firstSceneProblem, body_problem_text(BodyProblem::kBadMass));
}

TEST(WorldRigid, DynamicPieceSolidsBecomeBodiesAtTheirTile) {
    auto w = zero_world();
    // Tile key 31 is column 1, row 1; its origin comes from the tile tables.
    ds_set(w->memory, ds::kColumnX[1], std::int16_t(1024));
    ds_set(w->memory, ds::kTileZ[1], std::int16_t(2048));
    auto scene = std::make_unique<CustomScene>();
    CustomPiece piece;
    piece.rotation = 1;
    piece.collision = std::make_shared<const Json>(parse_json(R"({"solids":[
        {"type":"box","half":[1,1,1],"c":[10,5,20],"body":"dynamic"},
        {"type":"box","half":[1,1,1],"c":[0,5,0]},
        {"type":"sphere","r":2,"c":[0,2,0],"body":"dynamic"}]})"));
    scene->pieces.push_back(piece);
    scene->tiles[31] = 0;
    w->customScene = DeepPtr<CustomScene>(std::move(scene));
    RigidWorld* rw = rigid_world(*w);
    ASSERT_NE(rw, nullptr);
    ASSERT_EQ(rw->bodies.size(), 2u);
    EXPECT_EQ(rw->bodies[0].piece, 31);
    EXPECT_EQ(rw->bodies[0].solid, 0);
    EXPECT_EQ(rw->bodies[1].solid, 2);
    // (10, 5, 20) turned a quarter: (20, 5, -10), at the tile's origin.
    EXPECT_EQ(rw->bodies[0].position.x, 1044);
    EXPECT_EQ(rw->bodies[0].position.y, 5);
    EXPECT_EQ(rw->bodies[0].position.z, 2038);
}

TEST(WorldRigid, APairBeyond255ContactsKeepsTheFirst255AndIsNotedOnce) {
    // A hull of 300 points on a circle on the ground and one above: 300
    // point contacts with the track in one run.
    auto w = zero_world();
    BodyDesc hull;
    hull.kind = 4;
    hull.awake = true;
    for (int i = 0; i < 300; ++i) {
        const double a = 0.0209 * i;
        hull.points.insert(hull.points.end(), {5.0 * quick_cos(a), 0.0, 5.0 * quick_sin(a)});
    }
    hull.points.insert(hull.points.end(), {0.0, 2.0, 0.0});
    w->sceneBodies.push_back(hull);
    step_bodies(*w, nullptr, 0.004);
    step_bodies(*w, nullptr, 0.004);
    const RigidWorld& rw = w->rigidWorld;
    EXPECT_EQ(rw.scratch.raw_count, 300);
    EXPECT_EQ(rw.old_contacts.find(kTrackId) & 0xFF, 255);  // pair (0, track)
    EXPECT_EQ(rw.old_contacts.find(kTrackId) >> 8, 0);
    EXPECT_EQ(rw.pair_contact_overflows, 2);
    EXPECT_EQ(w->sceneProblemCount, 1);
}

// The player's car at the origin heading +z at `units_per_second`, its four
// contact points around the origin and one collision box, 30 x 20 x 85.
void place_player(World& w, double units_per_second) {
    CarState& car = w.player;
    car.carId = "ZUBR";
    car.car_speed = car.car_speed2 = units_per_second / 0.02864583333333333;
    w.contactValid = true;
    const double f = 64.0;  // fine units per coarse unit
    w.wheelContacts = {Vec3{-10 * f, 0, 30 * f}, Vec3{10 * f, 0, 30 * f}, Vec3{-10 * f, 0, -30 * f},
                       Vec3{10 * f, 0, -30 * f}};
    w.carBoxes["ZUBR"] = {SceneCarBox{Vec3{-15, 0, -45}, Vec3{15, 20, 40}}};
}

TEST(WorldRigid, TheCarPushesABoxAndSlows) {
    auto w = zero_world();
    w->sceneBodies.push_back(box_desc(Vec3{0, 5, 44.9}, Vec3{5, 5, 5}));  // just touching the car's front
    place_player(*w, 20.0);
    const double speed0 = w->player.car_speed2;
    step_bodies(*w, &w->player, 0.004);
    const RigidBody& box = w->rigidWorld.bodies[0];
    EXPECT_TRUE(box.awake);
    EXPECT_GT(box.velocity.z, 0.0);
    EXPECT_LT(w->player.car_speed2, speed0);
    EXPECT_EQ(w->player.car_speed, w->player.car_speed2);
    EXPECT_EQ(w->rigidBodySteps, 1);
    EXPECT_EQ(w->rigidCarContacts, 1);
    EXPECT_GT(w->rigidCarImpulseMax, 0.0);
    EXPECT_EQ(w->stepEventBits & 0x10, 0);  // a light box: no hit

    // Without a car, or with a car without an id, the slot is emptied before the step.
    step_bodies(*w, nullptr, 0.004);
    EXPECT_FALSE(w->rigidWorld.car_present);
    EXPECT_EQ(w->rigidBodySteps, 2);
    EXPECT_EQ(w->rigidCarContacts, 1);
    w->player.carId.clear();
    step_bodies(*w, &w->player, 0.004);
    EXPECT_FALSE(w->rigidWorld.car_present);
    EXPECT_EQ(w->rigidCarContacts, 1);
}

TEST(WorldRigid, AHardPushCountsAsAHit) {
    auto w = zero_world();
    BodyDesc wall = box_desc(Vec3{0, 5, 44.9}, Vec3{20, 5, 5});
    wall.fixed = true;
    w->sceneBodies.push_back(wall);
    place_player(*w, 20.0);
    step_bodies(*w, &w->player, 0.004);
    EXPECT_EQ(w->rigidCarContacts, 1);
    EXPECT_LT(w->player.car_speed2 * 0.02864583333333333, 20.0 - 6.0);
    EXPECT_EQ(w->stepEventBits & 0x10, 0x10);
    EXPECT_EQ(std::int32_t(w->player.field_CF) & 0x10, 0x10);
}

}  // namespace
}  // namespace rivlox

// The contact search: the ground plane, track triangles and solids, pairs of
// bodies and the car's boxes, on hand-worked cases.
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/rigid_fixture.hpp"

namespace rivlox {
namespace {

using rigid_test::add;
using rigid_test::box_desc;
using rigid_test::find_contacts;
using rigid_test::sphere_desc;
using rigid_test::use_collider;

const RawContact& contact(const RigidWorld& w, int i) { return w.scratch.raw[static_cast<std::size_t>(i)]; }

TEST(RigidContacts, SphereRestingOnTheGroundPlane) {
    RigidWorld world(20.0);
    add(world, sphere_desc(Vec3{3, 2, -4}, 2.0));
    ASSERT_EQ(find_contacts(world, 0.004), 1);
    const RawContact& c = contact(world, 0);
    EXPECT_EQ(c.first, 0);
    EXPECT_EQ(c.other, kTrackId);
    EXPECT_EQ(c.depth, 0.0);  // the core's support is the centre: 0 - (2 - 2)
    EXPECT_EQ(c.normal.x, 0.0);
    EXPECT_EQ(c.normal.y, 1.0);
    EXPECT_EQ(c.normal.z, 0.0);
    EXPECT_EQ(c.position.x, 3.0);
    EXPECT_EQ(c.position.y, 0.0);
    EXPECT_EQ(c.position.z, -4.0);
    EXPECT_EQ(c.feature, 0.0);
    EXPECT_EQ(c.friction, 0.5);
    EXPECT_FALSE(c.from_shape_test);

    // Lifted beyond the acceptance margin, it has no contact.
    world.bodies[0].position.y = 3.0;
    world.bodies[0].bounds_valid = false;
    EXPECT_EQ(find_contacts(world, 0.004), 0);
}

TEST(RigidContacts, PairFrictionIsTheRootOfTheProduct) {
    RigidWorld world(20.0);
    world.ground_plane = false;
    BodyDesc a = sphere_desc(Vec3{0, 5, 0}, 1.0), b = sphere_desc(Vec3{1.9, 5, 0}, 1.0);
    a.has_friction = b.has_friction = true;
    a.friction = 0.4;
    b.friction = 0.9;
    add(world, a);
    add(world, b);
    ASSERT_EQ(find_contacts(world, 0.004), 1);
    const RawContact& c = contact(world, 0);
    EXPECT_EQ(c.friction, 0.6000000000000001);
    EXPECT_EQ(c.friction, std::sqrt(0.9 * 0.4));
    EXPECT_TRUE(c.from_shape_test);
    EXPECT_EQ(c.other, 1);
    EXPECT_NEAR(c.depth, 0.1, 1e-9);
    EXPECT_NEAR(c.normal.x, -1.0, 1e-12);   // from the second body towards the first
    EXPECT_NEAR(c.position.x, 0.95, 1e-9);  // the middle of the overlap
}

TEST(RigidContacts, BoxesMeetThroughTheBoxTest) {
    RigidWorld world(20.0);
    world.ground_plane = false;
    add(world, box_desc(Vec3{0, 5, 0}, Vec3{1, 1, 1}));
    add(world, box_desc(Vec3{1.5, 5, 0}, Vec3{1, 1, 1}));
    ASSERT_EQ(find_contacts(world, 0.004), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(contact(world, i).position.x, 0.75) << i;
        EXPECT_EQ(contact(world, i).depth, 0.5) << i;
        EXPECT_EQ(contact(world, i).normal.x, -1.0) << i;
        EXPECT_EQ(contact(world, i).friction, 0.5) << i;
    }
}

// A flat collider of two triangles over x, z in 0 .. 100 at height h.
TrackCollider floor_at(double h, std::int32_t surface) {
    std::vector<MeshTriangle> t = {
        {Vec3{0, h, 0}, Vec3{0, h, 100}, Vec3{100, h, 0}, surface},
        {Vec3{100, h, 0}, Vec3{0, h, 100}, Vec3{100, h, 100}, surface},
    };
    return TrackCollider(t, 16.0, SeamTest{});
}

TEST(RigidContacts, PointContactsKeepTheDeepestHitPerPoint) {
    // A box of half 1 with its lowest corners 0.3 under a road floor at y 5;
    // the ground plane lies 5 lower and is hit by no point.
    const TrackCollider road = floor_at(5.0, 1);
    RigidWorld world(20.0);
    use_collider(world, road);
    add(world, box_desc(Vec3{50, 5.7, 50}, Vec3{1, 1, 1}));
    ASSERT_EQ(find_contacts(world, 0.004), 4);
    for (int i = 0; i < 4; ++i) {
        const RawContact& c = contact(world, i);
        EXPECT_NEAR(c.depth, 0.3, 1e-12);
        EXPECT_EQ(c.friction, 0.8);  // road
        EXPECT_EQ(c.normal.y, 1.0);
        EXPECT_FALSE(c.from_shape_test);
    }
    // The features are the indices of the four low corners among the eight.
    EXPECT_EQ(contact(world, 0).feature, 0.0);
    EXPECT_EQ(contact(world, 1).feature, 1.0);
    EXPECT_EQ(contact(world, 2).feature, 4.0);
    EXPECT_EQ(contact(world, 3).feature, 5.0);

    // The plane is tested first; only a deeper triangle hit replaces it.
    world.ground_height = 5.1;
    world.bodies[0].bounds_valid = false;
    ASSERT_EQ(find_contacts(world, 0.004), 4);
    EXPECT_NEAR(contact(world, 0).depth, 0.4, 1e-12);  // the plane now lies deeper
    EXPECT_EQ(contact(world, 0).friction, 0.5);        // grass, the plane's surface
    world.ground_height = 4.9;
    world.bodies[0].bounds_valid = false;
    ASSERT_EQ(find_contacts(world, 0.004), 4);
    EXPECT_NEAR(contact(world, 0).depth, 0.3, 1e-12);
    EXPECT_EQ(contact(world, 0).friction, 0.8);
}

TEST(RigidContacts, PointsOnAnEdgeCountAndBodiesBehindAreSkipped) {
    // The corners of a box centred over the diagonal seam of the floor lie on
    // a triangle edge and still touch; a body whose centre lies 0.3 of its
    // bounding radius below the floor is not pushed up through it.
    const TrackCollider road = floor_at(5.0, 2);
    RigidWorld world(20.0);
    world.ground_plane = false;
    use_collider(world, road);
    RigidBody& b = add(world, box_desc(Vec3{0.7, 5.7, 1.7}, Vec3{0.7, 1, 0.7}));
    EXPECT_EQ(find_contacts(world, 0.004), 4);   // the corner over x = 0 lies on an edge
    EXPECT_EQ(contact(world, 0).friction, 0.6);  // dirt

    b.position = Vec3{50, 5.0 - 0.3 * b.bounding_radius, 50};
    b.bounds_valid = false;
    EXPECT_EQ(find_contacts(world, 0.004), 0);
}

TEST(RigidContacts, TrianglesUnderARectangle) {
    // Two small triangles at opposite corners of a 100 x 100 grid.
    const std::vector<MeshTriangle> t = {{Vec3{0, 0, 0}, Vec3{0, 0, 10}, Vec3{10, 0, 0}, 1},
                                         {Vec3{90, 0, 90}, Vec3{90, 0, 100}, Vec3{100, 0, 90}, 1}};
    const TrackCollider road(t, 16.0, SeamTest{});
    SolverScratch s;
    struct Case {
        const char* name;
        double x0, z0, x1, z1;
        std::size_t count;
    };
    const Case cases[] = {
        {"left of the grid", -20, 10, -1, 20, 0},
        {"over the whole grid and beyond", -1000, -1000, 1000, 1000, 2},
        {"one corner cell", -50, -50, 1, 1, 1},
        {"not a number", std::nan(""), 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        triangles_in_rect(road, s, c.x0, c.z0, c.x1, c.z1);
        EXPECT_EQ(s.triangles.size(), c.count) << c.name;
        for (std::size_t i = 1; i < s.triangles.size(); ++i) EXPECT_LT(s.triangles[i - 1], s.triangles[i]) << c.name;
    }
}

TEST(RigidContacts, SolidWithoutRadiusIsPretestedAsFifty) {
    RigidWorld world(20.0);
    world.ground_plane = false;
    RigidBody& b = add(world, sphere_desc(Vec3{0, 0, 0}, 1.0));
    Shape solid = make_sphere(Vec3{40, 0, 0}, 2.0);
    solid.bounding_radius = 0.0;
    world.scratch.raw_count = 0;
    world.scratch.accept_margin = 0.5;
    world.collide_body_solid(b, solid, 3);
    EXPECT_EQ(world.scratch.raw_count, 0);  // passes the pretest, too far for the shape test
    b.position.x = 37.2;
    world.collide_body_solid(b, solid, 3);
    ASSERT_EQ(world.scratch.raw_count, 1);
    EXPECT_EQ(contact(world, 0).feature, 1003.0);
    EXPECT_EQ(contact(world, 0).friction, 0.6);
}

TEST(RigidContacts, CarBoxesTakeTheBodysFrictionWithHalf) {
    RigidWorld world(20.0);
    world.ground_plane = false;
    add(world, sphere_desc(Vec3{0, 1, 0}, 1.0));
    add(world, box_desc(Vec3{10, 1, 0}, Vec3{1, 1, 1}));
    RigidCarDesc car;
    car.rotation = rigid::Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1};
    car.boxes = {{-2.9, 0, -1, -0.9, 2, 1}, {8.5, 0, -1, 10.5, 2, 1}};
    car.mass = 1000;
    world.set_car(&car);
    find_contacts(world, 0.004);
    // The step marks the bodies near the car; here both are.
    world.scratch.near_car.assign(2, 1);
    world.scratch.raw_count = 0;
    world.generate_contacts(0, 0.004);
    const std::int32_t n = world.scratch.raw_count;
    ASSERT_GE(n, 2);
    EXPECT_EQ(contact(world, 0).other, kCarBoxIdBase);
    EXPECT_EQ(contact(world, 0).friction, 0.5);  // sqrt(0.5 x 0.5)
    EXPECT_EQ(contact(world, n - 1).other, kCarBoxIdBase + 1);
    EXPECT_FALSE(contact(world, n - 1).from_shape_test);  // a box body meets a car box through the box test
}

}  // namespace
}  // namespace rivlox

// Body descriptions read from scene JSON and the bodies add_body makes of
// them, including the descriptions it refuses or has to fix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rigid/body_desc.hpp"
#include "rigid/rigid_world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

// Parses short JSON scene entries with read_object_body or read_solid_body and compares the
// resulting numbers, mostly exactly. All tests but the one on piece solids go on through add_body
// and look at the body in the world. add_object is the shared path for descriptions that should be
// accepted: a refusal fails the test but yields a default body, so the caller never dereferences
// null. It returns a copy, so the checks do not depend on how the world stores its bodies. Tests
// that expect refusals or fixes call add_body directly, to see both the pointer and the
// BodyProblem.
RigidBody add_object(RigidWorld& world, const std::string& json, BodyProblem* problem = nullptr) {
    RigidBody* b = world.add_body(read_object_body(parse_json(json)), problem);
    EXPECT_NE(b, nullptr) << json;
    return b ? *b : RigidBody{};
}

TEST(BodyDesc, BoxOfHalfOneTwoThree) {
    RigidWorld world(20.0);
    BodyProblem problem;
    const RigidBody b = add_object(world, R"({"type": "box", "half": [1, 2, 3]})", &problem);
    EXPECT_EQ(problem, BodyProblem::kNone);
    EXPECT_TRUE(b.is_box);
    EXPECT_EQ(b.mass, 3.0);  // V 48 at 500 kg per cubic metre, 8000 units^3 per m^3
    EXPECT_EQ(b.inverse_mass, 1.0 / 3.0);
    // A solid box has the moment m/3 times the sum of the squares of the other two half extents.
    // With m = 3 the factor is 1, so the moments are 4 + 9 = 13, 1 + 9 = 10 and 1 + 4 = 5.
    EXPECT_EQ(b.inverse_inertia_local.x, 1.0 / 13.0);
    EXPECT_EQ(b.inverse_inertia_local.y, 1.0 / 10.0);
    EXPECT_EQ(b.inverse_inertia_local.z, 1.0 / 5.0);
    EXPECT_EQ(b.friction, 0.5);
    EXPECT_EQ(b.restitution, 0.2);
    EXPECT_EQ(b.drag, 22.0 * 0.63 / 24000.0);
    // Eight corners of three coordinates each, stored flat, so index 21 is the x of the last
    // corner.
    ASSERT_EQ(b.contact_points.size(), 24u);
    EXPECT_EQ(b.contact_points[0], -1.0);
    EXPECT_EQ(b.contact_points[1], -2.0);
    EXPECT_EQ(b.contact_points[2], -3.0);
    EXPECT_EQ(b.contact_points[21], 1.0);
    // 1.2 times the smallest half extent, here 1; the cylinder further down gets its limit by the
    // same factor.
    EXPECT_EQ(b.max_point_depth, 1.2);
    EXPECT_EQ(b.orientation[3], 1.0);
    EXPECT_EQ(world.sweep_order.size(), 1u);
}

TEST(BodyDesc, MassFallbacks) {
    struct Case {
        const char* json;
        double mass;
    };
    // A zero mass or density, or a mass that is not a number, counts as not given, and the default
    // density yields 3 again. Density 1000 doubles that to 6, while an explicit mass of 7 is used
    // as it stands, whatever the volume.
    const Case cases[] = {
        {R"({"type": "box", "half": [1, 2, 3], "mass": 0})", 3.0},
        {R"({"type": "box", "half": [1, 2, 3], "mass": "heavy"})", 3.0},
        {R"({"type": "box", "half": [1, 2, 3], "density": 0})", 3.0},
        {R"({"type": "box", "half": [1, 2, 3], "density": 1000})", 6.0},
        {R"({"type": "box", "half": [1, 2, 3], "mass": 7})", 7.0},
    };
    for (const Case& c : cases) {
        RigidWorld world;
        EXPECT_EQ(add_object(world, c.json).mass, c.mass) << c.json;
    }
}

TEST(BodyDesc, SphereAndMargins) {
    RigidWorld world;
    const RigidBody s = add_object(world, R"({"type": "sphere", "r": 2})");
    // Volume 4/3 pi r^3 times density, scaled to cubic metres. The comparisons are exact, so the
    // factors must be multiplied in the same order as in the code under test, and with det_pow;
    // another order could round differently. The moment below, 0.4 m r^2, is spelled out for the
    // same reason.
    const double m = (det_pow(2.0, 3.0) * 4.1887902047863905 * 500.0) / 8000.0;
    EXPECT_EQ(s.mass, m);
    EXPECT_EQ(s.inverse_inertia_local.x, 1.0 / (((m * 0.4) * 2.0) * 2.0));
    EXPECT_TRUE(s.contact_points.empty());
    EXPECT_EQ(s.max_point_depth, 0.0);
    EXPECT_EQ(s.bounding_radius, 2.0);

    EXPECT_EQ(read_object_body(parse_json(R"({"r": -0.0})")).r, 0.0);
    // -0.0 == 0.0 holds, so the line above cannot tell the two apart; only the sign bit shows that
    // a negative zero was turned into a plain one.
    EXPECT_FALSE(std::signbit(read_object_body(parse_json(R"({"r": -0.0})")).r));
    // A number inside a string is not converted: "5" reads as 0, not 5.
    EXPECT_EQ(read_object_body(parse_json(R"({"r": "5"})")).r, 0.0);
}

TEST(BodyDesc, HullPositionFromPtsOrLpts) {
    RigidWorld world;
    // World points: the centroid, whatever "c" and "axes" say.
    const RigidBody w = add_object(
        world,
        R"({"type": "hull", "c": [9, 9, 9], "axes": [[0,1,0],[-1,0,0],[0,0,1]], "pts": [[0,0,0],[2,0,0],[0,2,0],[0,0,2]]})");
    // The mean of the four points is (0.5, 0.5, 0.5). The points are then stored relative to it,
    // so the first x becomes 0 - 0.5, and the orientation stays the identity despite the turned
    // "axes".
    EXPECT_EQ(w.position.x, 0.5);
    EXPECT_EQ(w.position.y, 0.5);
    EXPECT_EQ(w.orientation[3], 1.0);
    EXPECT_EQ(w.hull_points[0], -0.5);
    EXPECT_EQ(w.hull_points.size(), 12u);
    EXPECT_EQ(w.half_extents.x, 0.0);
    // Local points: "c" and "axes".
    const RigidBody l = add_object(
        world,
        R"({"type": "hull", "c": [9, 9, 9], "axes": [[0,1,0],[-1,0,0],[0,0,1]], "lpts": [[0,0,0],[2,0,0],[0,2,0],[0,0,2]]})");
    EXPECT_EQ(l.position.x, 9.0);
    // The axes are a quarter turn about z, so the quaternion is (0, 0, sin 45, cos 45), with w
    // last.
    EXPECT_NEAR(l.orientation[2], std::sqrt(0.5), 1e-15);
    // Local points without "c": the first point.
    const BodyDesc d = read_object_body(parse_json(R"({"type": "x", "lpts": [[4,5,6],[1,1,1]]})"));
    EXPECT_EQ(d.kind, 4);
    EXPECT_EQ(d.centre.z, 6.0);
    EXPECT_FALSE(d.points_in_world);
}

TEST(BodyDesc, CapsuleSitsMidSegmentAndCylinderHas32Points) {
    RigidWorld world;
    const RigidBody c =
        add_object(world, R"({"type": "capsule", "c": [50, 50, 50], "a": [0, 0, 0], "b": [0, 0, 4], "r": 1})");
    // The midpoint of "a" and "b" wins over "c", which would have put the body at z = 50.
    // half_height covers half the segment only, without the radius.
    EXPECT_EQ(c.position.z, 2.0);
    EXPECT_EQ(c.half_height, 2.0);
    EXPECT_EQ(c.rotation[5], 1.0);  // body y along the segment (world z)
    const RigidBody e = add_object(world, R"({"type": "capsule", "a": [1, 1, 1], "b": [1, 1, 1], "r": 1})");
    // A segment of no length has no direction to normalise, so body y must fall back to world y
    // instead of becoming NaN.
    EXPECT_EQ(e.rotation[4], 1.0);  // equal ends: straight up

    const RigidBody y = add_object(world, R"({"type": "cylinder", "radius": 3, "half": 5, "r": 1, "axis": [0, 1, 0]})");
    // 32 points of three coordinates. "r" is taken off both the radius and the half height, so the
    // rings lie at radius 3 - 1 = 2 and at heights of plus and minus 5 - 1 = 4.
    ASSERT_EQ(y.contact_points.size(), 96u);
    double most_x = 0, most_z = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        most_x = std::max(most_x, std::fabs(y.contact_points[3 * i]));
        most_z = std::max(most_z, std::fabs(y.contact_points[3 * i + 2]));
        EXPECT_EQ(std::fabs(y.contact_points[3 * i + 1]), 4.0);
    }
    EXPECT_EQ(most_x, 2.0);
    EXPECT_EQ(most_z, 2.0);
    EXPECT_EQ(y.contact_points[1], -4.0);              // the lower ring first
    // The depth limit comes from the full radius 3, not from the reduced 2.
    EXPECT_EQ(y.max_point_depth, 3.5999999999999996);  // 3 x 1.2
}

TEST(BodyDesc, PieceSolidsTurnWithThePiece) {
    const Vec3 origin{100, 0, 200};
    const BodyDesc hull = read_solid_body(
        parse_json(R"({"type": "hull", "pts": [[0,0,0],[4,0,0],[0,4,0],[0,0,4]], "body": "dynamic"})"), 5, origin);
    // Five quarter turns equal one, which maps (x, y, z) to (z, y, -x). The turned centroid is
    // added to the origin: 100 + 1 = 101 and 200 - 1 = 199.
    EXPECT_EQ(hull.centre.x, 101.0);  // g = (1, 1, 1) turned to (1, 1, -1)
    EXPECT_EQ(hull.centre.z, 199.0);
    EXPECT_EQ(hull.axes[2], -1.0);  // column 0 = (0, 0, -1)
    EXPECT_EQ(hull.axes[6], 1.0);   // column 2 = (1, 0, -0)
    EXPECT_TRUE(std::signbit(hull.axes[8]));
    EXPECT_EQ(hull.points[3], 4.0);  // points stay in the piece frame

    const BodyDesc yawed = read_solid_body(parse_json(R"({"type": "box", "yaw": 90, "half": [1, 2, 3]})"), 0, origin);
    const double a = 90 * 3.141592653589793 / 180;
    // The yaw is given in degrees and turns in the same sense as the piece's quarter turns: column
    // 0 is (cos, 0, -sin). The match is exact only with quick_cos and quick_sin, not the standard
    // functions.
    EXPECT_EQ(yawed.axes[0], quick_cos(a));
    EXPECT_EQ(yawed.axes[2], -quick_sin(a));
    EXPECT_EQ(yawed.half_extents.z, 3.0);
    const BodyDesc given = read_solid_body(
        parse_json(R"({"type": "box", "yaw": 90, "axes": [[0,0,1],[0,1,0],[-1,0,0]], "c": [1,2,3]})"), 2, origin);
    // Explicit "axes" win over "yaw". Had the yaw of 90 been used, the half turn would have left
    // +1 in axes[2]. The centre is turned as well: (1, 2, 3) becomes (-1, 2, -3) before the origin
    // is added.
    EXPECT_EQ(given.axes[0], -0.0);
    EXPECT_EQ(given.axes[2], -1.0);  // (0, 0, 1) turned twice
    EXPECT_EQ(given.centre.x, 99.0);
    EXPECT_EQ(given.centre.z, 197.0);
}

TEST(BodyDesc, FixedBodyKeepsItsMass) {
    RigidWorld world;
    const RigidBody b = add_object(world, R"({"type": "box", "half": [1, 2, 3], "fixed": true, "awake": true})");
    EXPECT_TRUE(b.fixed);
    // "fixed" overrides "awake". Zero inverses are what make the body immovable, so the mass
    // itself can stay readable.
    EXPECT_FALSE(b.awake);
    EXPECT_EQ(b.mass, 3.0);
    EXPECT_EQ(b.inverse_mass, 0.0);
    EXPECT_EQ(b.inverse_inertia_local.y, 0.0);
}

// Descriptions that would give infinite or negative inverse masses, NaN
// moments or ids beyond the id space are refused or fixed, with a problem.
TEST(BodyDesc, HostileDescriptionsAreRefusedOrFixed) {
    struct Case {
        const char* json;
        BodyProblem problem;
        bool added;
        bool fixed;
    };
    // An empty hull is the only case refused outright. A bad mass still adds the body, but fixed;
    // 1e300 cubed overflows to infinity, for example. A sphere of radius 0 with a good mass stays
    // movable, and only its moments need mending.
    const Case cases[] = {
        {R"({"type": "hull"})", BodyProblem::kEmptyHull, false, false},
        {R"({"type": "hull", "pts": []})", BodyProblem::kEmptyHull, false, false},
        {R"({"type": "box"})", BodyProblem::kBadMass, true, true},  // zero size, no mass
        {R"({"type": "box", "half": [1, 1, 1], "mass": -2})", BodyProblem::kBadMass, true, true},
        {R"({"type": "box", "half": [1, 1, 1], "density": -2})", BodyProblem::kBadMass, true, true},
        {R"({"type": "box", "half": [1e300, 1e300, 1e300]})", BodyProblem::kBadMass, true, true},
        // A mass so small that its inverse overflows.
        {R"({"type": "box", "half": [1, 1, 1], "mass": 1e-312})", BodyProblem::kBadMass, true, true},
        {R"({"type": "sphere", "r": 0, "mass": 5})", BodyProblem::kDegenerateInertia, true, false},
        {R"({"type": "sphere", "fixed": 1})", BodyProblem::kNone, true, true},  // fixed anyway
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        RigidWorld world;
        BodyProblem problem = BodyProblem::kNone;
        RigidBody* b = world.add_body(read_object_body(parse_json(c.json)), &problem);
        EXPECT_EQ(problem, c.problem);
        ASSERT_EQ(b != nullptr, c.added);
        if (!b) {
            // A refusal must leave nothing half added behind.
            EXPECT_TRUE(world.bodies.empty());
            continue;
        }
        EXPECT_EQ(b->fixed, c.fixed);
        // Zero is allowed, since the fixed bodies have it; infinity, NaN and negative values are
        // not.
        EXPECT_TRUE(std::isfinite(b->inverse_mass) && b->inverse_mass >= 0.0);
        for (double v : b->inverse_inertia_world) EXPECT_TRUE(std::isfinite(v));
        EXPECT_TRUE(std::isfinite(b->drag));
        EXPECT_STRNE(body_problem_text(c.problem), c.problem == BodyProblem::kNone ? "x" : "");
    }
}

TEST(BodyDesc, NonFiniteMassOrDensityMakesAFixedBody) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {inf, -inf};
    for (double v : values) {
        for (int use_density = 0; use_density < 2; ++use_density) {
            // JSON has no way to write infinity, so the value is put into a parsed description by
            // hand. The has_ flag must be set with it, to mark the value as given.
            BodyDesc d = read_object_body(parse_json(R"({"type": "box", "half": [1, 1, 1]})"));
            (use_density ? d.has_density : d.has_mass) = true;
            (use_density ? d.density : d.mass) = v;
            RigidWorld world;
            BodyProblem problem;
            RigidBody* b = world.add_body(d, &problem);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(problem, BodyProblem::kBadMass);
            EXPECT_TRUE(b->fixed);
            EXPECT_EQ(b->inverse_mass, 0.0);
            // Unlike a body fixed by its description, which keeps its mass, one fixed for a
            // non-finite mass ends up with mass 0.
            EXPECT_EQ(b->mass, 0.0);
        }
    }
}

TEST(BodyDesc, BodiesBeyondTheIdSpaceAreRefused) {
    RigidWorld world;
    const BodyDesc d = read_object_body(parse_json(R"({"type": "sphere", "r": 1})"));
    // Fills the world to the limit; ids start at 0, so the last one is one below it.
    for (int i = 0; i < kRigidBodyIdLimit; ++i) ASSERT_NE(world.add_body(d), nullptr);
    EXPECT_EQ(world.bodies.back().id, 2999);
    BodyProblem problem;
    EXPECT_EQ(world.add_body(d, &problem), nullptr);
    EXPECT_EQ(problem, BodyProblem::kTooManyBodies);
    // The refused body is in neither list, so the bodies and the sweep order still match.
    EXPECT_EQ(world.bodies.size(), 3000u);
    EXPECT_EQ(world.sweep_order.size(), 3000u);
}

}  // namespace
}  // namespace rivlox

// The contacts of a wheel with hand-made track colliders of flat, bent and
// cornered triangles, solids and curved surfaces; seams; the stable order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "collider_fixture.hpp"
#include "collision/contact_vec.hpp"
#include "collision/track_contacts.hpp"
#include "collision/triangle_contact.hpp"

namespace rivlox {
namespace {

using collider_test::add_quad;
using collider_test::expect_vec;
using collider_test::tri;
using collider_test::wheel;

constexpr double kPi = 3.141592653589793;
constexpr double kReach = 13.0;  // the reach of a wheel probe

bool all_seams(const Vec3&, const Vec3&) { return true; }

std::vector<TrackContact> contacts_of(const TrackCollider& c, const Shape& s, double reach = kReach) {
    std::vector<TrackContact> out{TrackContact{}};  // cleared first
    track_contacts(out, c, s, reach);
    return out;
}

TEST(TrackContacts, AWheelRestingOnSlidingAlongAndPressedIntoAFlatFloor) {
    // A tile's floor: its border edges are seams.
    const TrackCollider floor(collider_test::flat_floor(64, 4), 32.0, collider_test::tile_border(Vec3{0, 0, 0}, 64));
    for (double press : {0.0, 0.5, 2.0}) {
        for (double x = -40; x <= 40; x += 3.3) {
            SCOPED_TRACE(testing::Message() << "press " << press << ", x " << x);
            const double z = 0.7 * x - 5;
            const std::vector<TrackContact> out = contacts_of(floor, wheel(Vec3{x, 8 - press, z}));
            ASSERT_FALSE(out.empty());
            EXPECT_NEAR(out[0].depth, press, 1e-12);
            expect_vec(out[0].point, Vec3{x, 0, z}, 1e-12);
            EXPECT_EQ(out[0].kind, kTriangleFace);
            EXPECT_EQ(out[0].surface, 1);
            // Every triangle near the wheel agrees: nothing but the floor's normal.
            for (const TrackContact& c : out) {
                expect_vec(c.normal, Vec3{0, 1, 0}, 0.0);
                EXPECT_NEAR(c.depth, press, 1e-12);
            }
        }
    }
}

TEST(TrackContacts, AWheelOverACrestFollowsItsCurve) {
    // Flat up to x = 0, then falling at 30 degrees; the tile's outer edges are seams.
    std::vector<MeshTriangle> t;
    const double slope = std::tan(30 * kPi / 180);
    add_quad(t, -64, -64, 0, 64, collider_test::flat);
    add_quad(t, 0, -64, 64, 64, [&](double x, double) { return -x * slope; });
    const TrackCollider crest(t, 32.0, collider_test::tile_border(Vec3{0, 0, 0}, 64));
    // The wheel's axle keeps 7.8 from the surface: pressed in by 0.2.
    for (int deg = 0; deg <= 30; deg += 3) {
        SCOPED_TRACE(deg);
        const double phi = deg * kPi / 180;
        const Vec3 n{std::sin(phi), std::cos(phi), 0};
        const std::vector<TrackContact> out = contacts_of(crest, wheel(Vec3{n.x * 7.8, n.y * 7.8, 10}));
        ASSERT_FALSE(out.empty());
        expect_vec(out[0].normal, n, 2e-4);
        EXPECT_NEAR(out[0].depth, 0.2, 2e-7);
        if (deg > 0 && deg < 30) {
            EXPECT_NE(out[0].kind, kTriangleFace);
            expect_vec(out[0].point, Vec3{0, 0, 10}, 2e-3);  // the crest line under the axle
        }
    }
    // Down the slope its face holds again.
    const Vec3 n2{std::sin(30 * kPi / 180), std::cos(30 * kPi / 180), 0};
    const Vec3 on{20, -20 * slope, -3};
    const std::vector<TrackContact> down = contacts_of(crest, wheel(Vec3{on.x + n2.x * 7.5, on.y + n2.y * 7.5, on.z}));
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down[0].kind, kTriangleFace);
    expect_vec(down[0].normal, n2, 1e-15);
    EXPECT_NEAR(down[0].depth, 0.5, 1e-12);
    expect_vec(down[0].point, on, 1e-12);
}

TEST(TrackContacts, AWheelPressedAgainstACornerPushesAwayFromIt) {
    // A lone triangle: all its edges are open, so its corners may give contacts.
    const Vec3 P0{0, 0, 0};
    const TrackCollider c({tri(P0, {0, 0, 64}, {64, 0, 0}, 4)}, 32.0, {});
    // The nearest rim point of the wheel's core lies 0.4 from the corner,
    // diagonally out and up from it; the margin of 0.9 overlaps it by 0.5.
    const Vec3 n = contact::normalise(Vec3{-1, 1, -1});
    const Vec3 rim{P0.x + 0.4 * n.x, P0.y + 0.4 * n.y, P0.z + 0.4 * n.z};
    const Vec3 u{0, -std::sqrt(0.5), std::sqrt(0.5)};  // radial direction from the axle towards the corner
    const Shape w = wheel(Vec3{rim.x - 2.1, rim.y - u.y * 7.1, rim.z - u.z * 7.1}, Vec3{1, 0, 0});
    const std::vector<TrackContact> out = contacts_of(c, w);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, kTriangleCorner0);
    expect_vec(out[0].normal, n, 1e-12);
    EXPECT_NEAR(out[0].depth, 0.5, 1e-12);
    expect_vec(out[0].point, P0, 1e-12);
    EXPECT_EQ(out[0].surface, 4);
    EXPECT_EQ(out[0].index, 0);
}

// Rolls a wheel along x at rest on the floor: each step lets it sink by 0.05
// and pushes it out along the deepest contact, at most four times. Returns
// the largest change of its height and of its x from the pushes.
struct Roll {
    double height = 0;
    double sideways = 0;
};

template <class Contacts>
Roll roll_across(double x0, double x1, double z, const Contacts& contacts) {
    Roll worst;
    Vec3 c{x0, 8.0, z};
    for (; c.x <= x1; c.x += 0.25) {
        c.y -= 0.05;
        for (int round = 0; round < 4; ++round) {
            const std::vector<TrackContact> out = contacts(wheel(c));
            if (out.empty() || !(out[0].depth > 1e-12)) break;
            c = Vec3{c.x + out[0].normal.x * out[0].depth, c.y + out[0].normal.y * out[0].depth,
                     c.z + out[0].normal.z * out[0].depth};
            worst.sideways = std::max({worst.sideways, std::fabs(out[0].normal.x), std::fabs(out[0].normal.z)});
        }
        worst.height = std::max(worst.height, std::fabs(c.y - 8.0));
    }
    return worst;
}

TEST(TrackContacts, ARollAcrossTheInnerEdgesOfAFloorKeepsItsHeight) {
    // 8 x 8 quads with alternating diagonals: the wheel crosses edges and
    // vertices. Its height stays within 1e-9 of rest (one step's sinking is
    // undone by the push-out) and nothing pushes it sideways.
    const TrackCollider floor(collider_test::flat_floor(64, 8), 32.0, all_seams);
    for (double z : {-16.0, -8.0, -3.3, 0.0, 5.0}) {
        SCOPED_TRACE(z);
        const Roll r = roll_across(-50, 50, z, [&](const Shape& s) { return contacts_of(floor, s); });
        EXPECT_LT(r.height, 1e-9);
        EXPECT_EQ(r.sideways, 0.0);
    }
}

TEST(TrackContacts, ATileSeamGivesNoSpuriousPush) {
    // Two tiles meet at x = 0; the wheel rolls across, touching both
    // colliders (as the rigid bodies gather every collider under a box).
    std::vector<MeshTriangle> left, right;
    add_quad(left, -64, -64, 0, 64, collider_test::flat);
    add_quad(right, 0, -64, 64, 64, collider_test::flat, true);
    const auto both = [](const TrackCollider& l, const TrackCollider& r) {
        return [&l, &r](const Shape& s) {
            std::vector<TrackContact> out = contacts_of(l, s), more = contacts_of(r, s);
            out.insert(out.end(), more.begin(), more.end());
            sort_track_contacts(out);
            return out;
        };
    };
    const TrackCollider l(left, 32.0, collider_test::tile_border(Vec3{-32, 0, 0}, 32));
    const TrackCollider r(right, 32.0, collider_test::tile_border(Vec3{32, 0, 0}, 32));
    const Roll seamed = roll_across(-20, 20, 7, both(l, r));
    EXPECT_LT(seamed.height, 1e-9);
    EXPECT_EQ(seamed.sideways, 0.0);
    // Every overlapping contact near the seam points straight up.
    for (double x = -2; x <= 2; x += 0.125)
        for (const TrackContact& c : both(l, r)(wheel(Vec3{x, 7.95, 7})))
            if (c.depth > 0) {
                expect_vec(c.normal, Vec3{0, 1, 0}, 0.0);
                EXPECT_NEAR(c.depth, 0.05, 1e-12);
            }

    // The same tiles without their seam test: each takes the other's border
    // for the end of the world and bends its contact normals over it.
    const TrackCollider lOpen(left, 32.0, {}), rOpen(right, 32.0, {});
    double tilt = 0;
    for (double x = -2; x <= 2; x += 0.125)
        for (const TrackContact& c : both(lOpen, rOpen)(wheel(Vec3{x, 7.95, 7})))
            if (c.depth > 0) tilt = std::max(tilt, std::fabs(c.normal.x));
    EXPECT_GT(tilt, 0.05);
}

TEST(TrackContacts, FaceContactsMustLieOnTheirTriangleEdgeContactsNeedNot) {
    // The quad's x = 0 side is edge 1 of its second triangle; the wheel hangs
    // over it by 2.9 (still on the triangle within half its width plus the
    // margin, 3) or by 4 (beyond).
    std::vector<MeshTriangle> t;
    add_quad(t, -64, -64, 0, 64, collider_test::flat);
    const auto xZeroIsASeam = [](const Vec3& a, const Vec3& b) { return a.x == 0 && b.x == 0; };
    const TrackCollider seamed(t, 32.0, xZeroIsASeam);
    const Shape wheelBeside = make_cylinder(Vec3{2.9, 7.9, 0}, Vec3{1, 0, 0}, 8, 6, 0.9);
    const Shape wheelBeyond = make_cylinder(Vec3{4, 7.9, 0}, Vec3{1, 0, 0}, 8, 6, 0.9);
    ASSERT_FALSE(contacts_of(seamed, wheelBeside).empty());
    EXPECT_EQ(contacts_of(seamed, wheelBeside)[0].kind, kTriangleFace);
    EXPECT_TRUE(contacts_of(seamed, wheelBeyond).empty());
    // An open edge gives the wheel beyond it an edge contact, whatever lies under it.
    const TrackCollider open(t, 32.0, {});
    const std::vector<TrackContact> edge = contacts_of(open, wheelBeyond);
    ASSERT_FALSE(edge.empty());
    EXPECT_EQ(edge[0].kind, kTriangleEdge0 + 1);
    EXPECT_GT(edge[0].normal.x, 0.0);
}

TEST(TrackContacts, EachTriangleGivesAtMostOneContact) {
    // One triangle over many cells, a wheel whose reach covers them all.
    const TrackCollider c({tri({-100, 0, -100}, {-100, 0, 100}, {100, 0, -100})}, 16.0, {});
    ASSERT_GT(c.nx * c.nz, 100);
    EXPECT_EQ(contacts_of(c, wheel(Vec3{-40, 7.5, -40})).size(), 1u);

    const TrackCollider floor(collider_test::flat_floor(64, 8), 8.0, {});
    const std::vector<TrackContact> out = contacts_of(floor, wheel(Vec3{1, 7.5, 2}));
    std::set<std::int32_t> seen;
    for (const TrackContact& k : out) EXPECT_TRUE(seen.insert(k.index).second) << k.index;
}

TEST(TrackContacts, SolidsAndCurvedSurfacesBeyondTheGrid) {
    TrackCollider c(collider_test::flat_floor(64, 2), 32.0, {});
    // A box solid far off the grid, top face at y = 0, surface 3.
    Shape box = make_box(Vec3{5000, -2, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, Vec3{20, 1.5, 20}, 0.5);
    box.bounding_radius = std::sqrt(20.5 * 20.5 + 2 * 2 + 20.5 * 20.5);
    box.surface = 3;
    c.solids.push_back(box);
    c.solids.push_back(make_hull({}, 0.0));  // an empty hull never reached
    c.solids.back().bounding_radius = -std::numeric_limits<double>::infinity();
    // A pipe round the line y = 40 along z, radius 40, 60 long; then surfaces
    // of the other types at the same place.
    CurvedSurface pipe;
    pipe.type = 0;
    pipe.point = Vec3{6000, 40, 1000};
    pipe.axis = Vec3{0, 0, 3};  // normalised by the contact search
    pipe.radius = 40;
    pipe.has_half = true;
    pipe.half = 30;
    pipe.surface = 5;
    c.curved.push_back(pipe);
    for (std::int32_t type : {1, 2, 99}) {
        CurvedSurface other = pipe;
        other.type = type;
        c.curved.push_back(other);
    }

    const std::vector<TrackContact> onBox = contacts_of(c, wheel(Vec3{5003, 7.7, 1}));
    ASSERT_EQ(onBox.size(), 1u);
    EXPECT_EQ(onBox[0].kind, kContactSolid);
    EXPECT_EQ(onBox[0].index, -1);
    EXPECT_EQ(onBox[0].surface, 3);
    EXPECT_NEAR(onBox[0].depth, 0.3, 1e-9);
    expect_vec(onBox[0].normal, Vec3{0, 1, 0}, 1e-9);
    EXPECT_NEAR(onBox[0].point.y, 0.0, 1e-9);

    const std::vector<TrackContact> inPipe = contacts_of(c, wheel(Vec3{6000, 7.7, 1012}));
    ASSERT_EQ(inPipe.size(), 1u);
    EXPECT_EQ(inPipe[0].kind, kContactCurved);
    EXPECT_EQ(inPipe[0].index, -1000);
    EXPECT_EQ(inPipe[0].surface, 5);
    EXPECT_NEAR(inPipe[0].depth, 0.3, 1e-12);
    expect_vec(inPipe[0].normal, Vec3{0, 1, 0}, 1e-15);
    expect_vec(inPipe[0].point, Vec3{6000, 0, 1012}, 1e-12);

    // On the pipe's axis there is no radial direction; beyond its half
    // length there is no pipe.
    EXPECT_TRUE(contacts_of(c, wheel(Vec3{6000, 40, 1000})).empty());
    c.curved[0].half = 10;
    EXPECT_TRUE(contacts_of(c, wheel(Vec3{6000, 7.7, 1012})).empty());
    EXPECT_EQ(contacts_of(c, wheel(Vec3{6000, 7.7, 1009})).size(), 1u);
}

TEST(TrackContacts, DegenerateAndRefusedTrianglesGiveNoContact) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TrackCollider c({tri({-10, 0, 0}, {0, 0, 0}, {10, 0, 0}), tri({-10, 0, -10}, {-10, nan, 10}, {10, 0, -10})},
                          32.0, {});
    // A wheel whose axle runs through the collinear triangle would otherwise
    // get a face contact along its zero normal, 8 deep.
    for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 7.5, 0}})
        EXPECT_TRUE(contacts_of(c, wheel(at)).empty());
    // Nor does a wheel that is not a number.
    EXPECT_TRUE(contacts_of(c, wheel(Vec3{nan, 7.5, 0})).empty());
}

TEST(TrackContacts, TheStampCounterStartsAgainBeforeItOverflows) {
    const TrackCollider c(collider_test::flat_floor(64, 2), 32.0, {});
    c.stamp_counter = std::numeric_limits<std::int32_t>::max();
    c.stamps.assign(c.stamps.size(), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(contacts_of(c, wheel(Vec3{1, 7.5, 2})).empty());
    EXPECT_EQ(c.stamp_counter, 1);
    for (std::int32_t s : c.stamps) EXPECT_LE(s, 1);
}

TrackContact with(double depth, std::int32_t index) {
    TrackContact c;
    c.depth = depth;
    c.index = index;
    return c;
}

TEST(ContactOrder, DeeperFirstThenSmallerIndex) {
    std::vector<TrackContact> v{with(0.5, 3), with(0.5, -1), with(0.7, 9), with(0.5, -1000), with(-1, 0), with(0.5, 0)};
    sort_track_contacts(v);
    std::vector<std::int32_t> order;
    for (const TrackContact& c : v) order.push_back(c.index);
    EXPECT_EQ(order, (std::vector<std::int32_t>{9, -1000, -1, 0, 3, 0}));
    EXPECT_EQ(v.back().depth, -1.0);

    // A depth that is not a number compares by index with everything.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<TrackContact> w{with(0.1, 5), with(nan, 2), with(0.9, 7)};
    sort_track_contacts(w);
    EXPECT_EQ(w[0].index, 2);
    EXPECT_EQ(w[1].index, 7);
    EXPECT_EQ(w[2].index, 5);
}

TEST(ContactOrder, LongListsMatchAStableSort) {
    // More than 32 contacts take the merge sort; with depths that are numbers
    // it must agree with any stable sort of the same order.
    std::uint64_t s = 7;
    for (int n : {33, 40, 77, 200}) {
        std::vector<TrackContact> v;
        for (int i = 0; i < n; ++i) {
            s = s * 6364136223846793005u + 1442695040888963407u;
            TrackContact c = with(double((s >> 33) % 7) * 0.25, std::int32_t((s >> 20) % 11) - 5);
            c.surface = i;  // remembers the input position
            v.push_back(c);
        }
        std::vector<TrackContact> expected = v;
        std::stable_sort(expected.begin(), expected.end(), [](const TrackContact& a, const TrackContact& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
        });
        sort_track_contacts(v);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(v[std::size_t(i)].surface, expected[std::size_t(i)].surface) << n << " " << i;
    }
}

}  // namespace
}  // namespace rivlox

// Construction of the track collider: the grid, edge values, seams, corner
// flags, and the refusal of unusable vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "collider_fixture.hpp"
#include "collision/track_collider.hpp"
#include "collision/track_contacts.hpp"

namespace rivlox {
namespace {

using collider_test::add_quad;
using collider_test::tri;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double edge(const TrackCollider& c, int t, int k) { return c.edge_values[std::size_t(t) * 3 + std::size_t(k)]; }

TEST(TrackCollider, AnEmptyColliderHasOneCellAtInfinity) {
    for (const TrackCollider& c : {TrackCollider{}, TrackCollider({}, 16.0, {})}) {
        EXPECT_EQ(c.count, 0);
        EXPECT_EQ(c.nx, 1);
        EXPECT_EQ(c.nz, 1);
        EXPECT_EQ(c.origin_x, kInf);
        EXPECT_EQ(c.origin_z, kInf);
        ASSERT_EQ(c.cells.size(), 1u);
        EXPECT_TRUE(c.cells[0].empty());
    }
}

TEST(TrackCollider, CollidersPastTheCostCapsAreRefusedBeforeTheWorkIsDone) {
    // A triangle 255 units across on cells of 1 enters all 256 x 256 cells:
    // so many copies fill the grid up to the cap exactly, one more passes it.
    const MeshTriangle wide = tri({0, 0, 0}, {0, 0, 255}, {255, 0, 0});
    const std::size_t copies = kMaxColliderEntries / (256 * 256);
    static_assert(kMaxColliderEntries % (256 * 256) == 0);
    const TrackCollider full(std::vector<MeshTriangle>(copies, wide), 1.0, {});
    ASSERT_EQ(full.nx, 256);
    ASSERT_EQ(full.nz, 256);
    std::size_t entries = 0;
    for (const auto& cell : full.cells) entries += cell.size();
    EXPECT_EQ(entries, kMaxColliderEntries);
    EXPECT_THROW(TrackCollider(std::vector<MeshTriangle>(copies + 1, wide), 1.0, {}), ColliderTooLarge);
    // Refused triangles (not numbers) count no entries.
    std::vector<MeshTriangle> some(copies, wide);
    some.push_back(tri({kNaN, 0, 0}, {0, 0, 255}, {255, 0, 0}));
    EXPECT_NO_THROW(TrackCollider(some, 1.0, {}));

    // Small triangles heaped in one cell: each edge checks every one of them,
    // 3 n^2 checks (16384 of them once took most of a minute).
    const MeshTriangle small = tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0});
    const std::size_t heap = 2364;  // 3 n^2 just below 2^24
    static_assert(3 * heap * heap <= kMaxColliderEdgeChecks && 3 * (heap + 1) * (heap + 1) > kMaxColliderEdgeChecks);
    EXPECT_NO_THROW(TrackCollider(std::vector<MeshTriangle>(heap, small), 32.0, {}));
    EXPECT_THROW(TrackCollider(std::vector<MeshTriangle>(heap + 1, small), 32.0, {}), ColliderTooLarge);
    EXPECT_THROW(TrackCollider(std::vector<MeshTriangle>(16384, small), 32.0, {}), ColliderTooLarge);
}

TEST(TrackCollider, ACellSizeNotAboveZeroMeans32) {
    const std::vector<MeshTriangle> t{tri({0, 0, 0}, {0, 0, 100}, {100, 0, 0})};
    for (double size : {0.0, -5.0, kNaN}) EXPECT_EQ(TrackCollider(t, size, {}).cell_size, 32.0);
    const TrackCollider c(t, 25.0, {});
    EXPECT_EQ(c.cell_size, 25.0);
    // ceil(100 / 25) + 1 columns and rows from the smallest vertex.
    EXPECT_EQ(c.nx, 5);
    EXPECT_EQ(c.nz, 5);
    EXPECT_EQ(c.origin_x, 0.0);
}

TEST(TrackCollider, TrianglesAreListedInEveryCellOfTheirBoxInOrder) {
    std::vector<MeshTriangle> t;
    t.push_back(tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0}));        // cell (0, 0)
    t.push_back(tri({20, 0, 20}, {20, 0, 70}, {70, 0, 20}));    // cells (0..2, 0..2)
    t.push_back(tri({90, 0, 90}, {90, 0, 100}, {100, 0, 90}));  // the last cell
    const TrackCollider c(t, 32.0, {});
    ASSERT_EQ(c.nx, 5);  // span 100: ceil(100 / 32) + 1
    ASSERT_EQ(c.nz, 5);
    EXPECT_EQ(c.cells[0], (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(c.cells[2 + 2 * 5], (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(c.cells[1 + 0 * 5], (std::vector<std::int32_t>{1}));
    EXPECT_EQ(c.cells[3 + 3 * 5], (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(c.cells[4 + 4 * 5].empty());
}

TEST(TrackCollider, EdgeValuesOfNeighbours) {
    // Edge 2 of the first triangle of a quad is its diagonal (from c back to a).
    const auto ridge = [](double slope) {
        std::vector<MeshTriangle> t;
        // A roof along z: up to the ridge at x = 0 from x = -10, down to x = 10.
        add_quad(t, -10, -10, 0, 10, [&](double x, double) { return (x + 10) * slope; });
        add_quad(t, 0, -10, 10, 10, [&](double x, double) { return (10 - x) * slope; });
        return TrackCollider(t, 32.0, {});
    };
    // A quad's corners a (x0, z0), b (x0, z1), c (x1, z1), d (x1, z0) make
    // triangles (a, b, c) and (a, c, d): the ridge x = 0 is edge 1 (c to d)
    // of triangle 1 and edge 0 (a to b) of triangle 2; each quad's diagonal
    // is edge 2 of its first and edge 0 of its second triangle.
    const TrackCollider right = ridge(1.0);
    EXPECT_NEAR(edge(right, 1, 1), 1.0, 1e-15) << "a right angle: tan 45";
    EXPECT_NEAR(edge(right, 2, 0), 1.0, 1e-15);
    EXPECT_EQ(edge(right, 0, 2), -1.0) << "the coplanar diagonal";
    EXPECT_EQ(edge(right, 1, 0), -1.0);

    const TrackCollider gentle = ridge(0.1);
    const double theta = 2 * std::atan(0.1);
    EXPECT_NEAR(edge(gentle, 1, 1), std::tan(theta / 2), 1e-12);

    // A fold so sharp that n.n2 + 1 is almost 0: capped at 6.3.
    std::vector<MeshTriangle> fold;
    add_quad(fold, -10, -10, 0, 10, collider_test::flat);
    const double a = 170.0 * 3.141592653589793 / 180.0;  // between the normals
    fold.push_back(tri({0, 0, -10}, {0, 0, 10}, {10 * std::cos(a), -10 * std::sin(a), 10}));
    const TrackCollider sharp(fold, 32.0, {});
    EXPECT_EQ(edge(sharp, 1, 1), kMaxEdgeValue);
    EXPECT_EQ(kMaxEdgeValue, 6.3);

    // A valley, and a bend whose normal leans out by less than 0.02.
    EXPECT_EQ(edge(ridge(-1.0), 1, 1), -1.0);
    EXPECT_EQ(edge(ridge(0.005), 1, 1), -1.0);
    EXPECT_GT(edge(ridge(0.02), 1, 1), 0.0);
}

TEST(TrackCollider, OpenEdgesAreSeamsOrBendAQuarterTurn) {
    std::vector<MeshTriangle> t;
    add_quad(t, 480, -100, 512, 100, collider_test::flat);  // its x = 512 side on the tile border
    const TrackCollider open(t, 32.0, {});
    const TrackCollider seamed(t, 32.0, collider_test::tile_border(Vec3{0, 0, 0}, 512));
    // Triangle 1 (a, c, d): edge 1 runs from c to d along x = 512.
    EXPECT_EQ(edge(open, 1, 1), 1.0);
    EXPECT_EQ(edge(seamed, 1, 1), -1.0);
    EXPECT_EQ(edge(seamed, 0, 0), 1.0) << "the x = 480 side lies inside the tile";
    // Corners are flagged where an edge that meets there bends.
    EXPECT_EQ(open.corner_flags[3 + 1], 1);
    EXPECT_EQ(open.corner_flags[3 + 2], 1);
    EXPECT_EQ(seamed.corner_flags[3 + 2], 1) << "d: the open edge 2 from d to a meets there";
    EXPECT_EQ(seamed.corner_flags[3 + 1], 0) << "c: only the seam and the diagonal meet there";
    const TrackCollider allSeams(t, 32.0, [](const Vec3&, const Vec3&) { return true; });
    for (std::uint8_t f : allSeams.corner_flags) EXPECT_EQ(f, 0);
}

TEST(TrackCollider, DegenerateTrianglesHaveNoNormalAndNoBend) {
    std::vector<MeshTriangle> t;
    t.push_back(tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0}));
    t.push_back(tri({0, 0, 10}, {10, 0, 0}, {5, 0, 5}));  // collinear: no area
    t.push_back(tri({3, 3, 3}, {3, 3, 3}, {3, 3, 3}));    // one point
    const TrackCollider c(t, 32.0, {});
    EXPECT_EQ(c.normal(1).x, 0.0);
    EXPECT_EQ(c.normal(1).y, 0.0);
    EXPECT_EQ(c.normal(1).z, 0.0);
    EXPECT_EQ(edge(c, 0, 1), -1.0) << "the edge shared with the flat triangle";
    EXPECT_EQ(edge(c, 1, 0), -1.0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(edge(c, 2, k), -1.0) << "edges shorter than 1e-9";
}

TEST(TrackCollider, UnusableVerticesAreRefused) {
    for (double bad : {kNaN, kInf, -kInf, 1e300, -2e9}) {
        SCOPED_TRACE(bad);
        std::vector<MeshTriangle> t;
        t.push_back(tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0}));
        t.push_back(tri({0, 0, 0}, {bad, 0, 10}, {10, 0, 0}));
        t.push_back(tri({20, 0, 0}, {20, 0, 10}, {30, 0, 0}));
        const TrackCollider c(t, 32.0, {});
        EXPECT_EQ(c.count, 3) << "a refused triangle keeps its index";
        EXPECT_EQ(c.origin_x, 0.0);
        EXPECT_EQ(c.nx, 2);
        for (const auto& cell : c.cells)
            for (std::int32_t i : cell) EXPECT_NE(i, 1);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(edge(c, 1, k), -1.0);
        // The edge it would share with triangle 0 has no neighbour: open.
        EXPECT_EQ(edge(c, 0, 2), 1.0);
    }
}

TEST(TrackCollider, AWideSpanGetsLargerCellsAndKeepsEveryTriangleReachable) {
    std::vector<MeshTriangle> t;
    t.push_back(tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0}));
    t.push_back(tri({5e8, 0, 5e8}, {5e8, 0, 5e8 + 10}, {5e8 + 10, 0, 5e8}));
    const TrackCollider c(t, 32.0, {});
    EXPECT_LE(c.nx, kMaxColliderCellsPerAxis);
    EXPECT_LE(c.nz, kMaxColliderCellsPerAxis);
    EXPECT_GT(c.cell_size, 32.0);
    std::vector<TrackContact> out;
    for (const Vec3 at : {Vec3{2, 7.5, 2}, Vec3{5e8 + 2, 7.5, 5e8 + 2}}) {
        track_contacts(out, c, collider_test::wheel(at, Vec3{1, 0, 0}), 13.0);
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(out[0].depth, 0.5, 1e-6);
    }
}

}  // namespace
}  // namespace rivlox

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "collision/phys_collider.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

std::vector<MeshTriangle> phys(const std::string& text, double lift = 2.0, PhysReadProblems* problems = nullptr) {
    return read_phys(parse_json(text), lift, problems);
}

double ny_of(const MeshTriangle& t) {
    return (t.v2.x - t.v0.x) * (t.v1.z - t.v0.z) - (t.v1.x - t.v0.x) * (t.v2.z - t.v0.z);
}

// A vertical triangle: nothing of it faces up or down.
bool is_wall(const MeshTriangle& t) { return std::fabs(ny_of(t)) < 1e-9; }

std::vector<MeshTriangle> walls_of(const std::vector<MeshTriangle>& tris) {
    std::vector<MeshTriangle> out;
    for (const MeshTriangle& t : tris)
        if (is_wall(t)) out.push_back(t);
    return out;
}

// One downward-wound triangle (its y normal is negative as given).
constexpr const char* kDownMesh = R"({"phys":{"v":[0,0,0, 0,0,10, 10,0,0, 5,0,5],"t":[0,2,1)";

TEST(ReadPhys, MeshFlagsSurfacesLiftAndIndices) {
    struct Case {
        std::string tail;  // closes kDownMesh's "t" and adds members
        std::size_t count;
        double y;  // the first triangle's height
        std::int32_t surface;
        bool inputWinding;
    };
    const Case cases[] = {
        {"]}}", 1, 2.0, 1, false},             // lifted and turned to face up
        {R"(,3]}})", 1, 2.0, 1, false},        // a fourth index alone is ignored
        {R"(,0,2,3,1]}})", 2, 2.0, 1, false},  // seven indices: two triangles
        {R"(],"s":[4]}})", 1, 0.0, 4, false},  // grass is not lifted
        {R"(],"s":[0]}})", 1, 2.0, 1, false},  // surface 0 means road
        {R"(],"f":[1]}})", 0, 0.0, 0, false},  // bit 0 drops it
        {R"(],"f":[2]}})", 1, 2.0, 1, true},   // bit 1 keeps the input winding
        {R"(],"f":[3]}})", 0, 0.0, 0, false},
        {R"(,1,1,2],"f":[0,2]}})", 1, 2.0, 1, false},  // a degenerate triangle with bit 1 is dropped
    };
    for (const Case& k : cases) {
        const std::vector<MeshTriangle> tris = phys(kDownMesh + k.tail);
        ASSERT_EQ(tris.size(), k.count) << k.tail;
        if (k.count == 0) continue;
        EXPECT_EQ(tris[0].v0.y, k.y) << k.tail;
        EXPECT_EQ(tris[0].surface, k.surface) << k.tail;
        EXPECT_EQ(ny_of(tris[0]) < 0, k.inputWinding) << k.tail;
    }
}

TEST(ReadPhys, TriangleNamingAMissingVertexIsDroppedAndCounted) {
    PhysReadProblems problems;
    const auto tris = phys(R"({"phys":{"v":[0,0,0, 0,0,10, 10,0,0],"t":[0,1,2, 0,1,3, -1,0,1, 2,1,0]}})", 0, &problems);
    EXPECT_EQ(tris.size(), 2u);
    EXPECT_EQ(problems.triangles, 2);
}

TEST(ReadPhys, FallsBackToRegionsWithoutAMesh) {
    const char* grid = R"("grids":[{"x":[-100,100],"z":[-50,50],"nx":2,"nz":1,"h":[0,0,0,0,0,0]}])";
    EXPECT_EQ(phys(std::string(R"({"phys":{"v":[0,0,0],"t":[]},)") + grid + "}", 0).size(), 4u);
    EXPECT_EQ(phys(std::string(R"({"phys":{"t":[0,0,0]},)") + grid + "}", 0).size(), 4u);
    EXPECT_TRUE(phys("{}").empty());
    EXPECT_TRUE(phys("null").empty());
}

TEST(ReadPhys, GridTrianglesSplitAlongTheirDiagonalAndFaceUp) {
    const auto tris = phys(R"({"grids":[{"x":[0,100],"z":[0,50],"nx":2,"nz":1,"h":[0,1,2,3,4,5]}]})", 0);
    ASSERT_GE(tris.size(), 4u);  // the four tops come first, then the walls
    for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(ny_of(tris[i]), 0);
    // Cell (0, 0): the diagonal from (0, 50) to (50, 0) in both triangles.
    EXPECT_EQ(tris[0].v0.x, 0);
    EXPECT_EQ(tris[0].v0.z, 50);
    EXPECT_EQ(tris[0].v0.y, 3);  // corner (0, 1) is element 1 * 3 + 0
}

TEST(ReadPhys, BrokenRegionsAreSkippedAndCounted) {
    struct Case {
        const char* json;
        std::size_t triangles;  // of the good grid (4) and its walls
        std::int32_t regions;
    };
    const char* good = R"({"x":[-100,100],"z":[-50,50],"nx":2,"nz":1,"h":[0,0,0,0,0,0]})";
    const Case cases[] = {
        {R"({"x":[0,1],"z":[0,1],"nx":0,"nz":1,"h":[0,0]})", 4, 1},
        {R"({"x":[0,1],"z":[0,1],"nx":1,"nz":-3,"h":[0,0,0,0]})", 4, 1},
        {R"({"x":[0,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0]})", 4, 1},
        {R"({"x":[0,1],"z":[0,1],"nx":0.9,"nz":1,"h":[0,0,0,0]})", 4, 1},
    };
    for (const Case& k : cases) {
        PhysReadProblems problems;
        const auto tris = phys(std::string(R"({"grids":[)") + k.json + "," + good + "]}", 0, &problems);
        EXPECT_EQ(tris.size(), k.triangles) << k.json;
        EXPECT_EQ(problems.regions, k.regions) << k.json;
    }
    PhysReadProblems problems;
    const auto tris =
        phys(R"({"surfaces":[{"plane":{"p":[0,1,0],"n":[1,0,0]},"poly":[[0,0],[1,0],[1,1]]}]})", 0, &problems);
    EXPECT_TRUE(tris.empty());
    EXPECT_EQ(problems.regions, 1);
}

TEST(ReadPhys, SurfaceNamesAndPolygonFans) {
    const auto number = phys(R"({"grids":[{"surf":7,"x":[0,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0,0]}]})", 2);
    EXPECT_EQ(number[0].surface, 1);
    const auto grass = phys(R"({"grids":[{"surf":"grass","x":[0,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0,0]}]})", 2);
    ASSERT_EQ(grass.size(), 2u);  // no lift, so no walls
    EXPECT_EQ(grass[0].surface, 4);
    EXPECT_EQ(grass[0].v0.y, 0);
    EXPECT_EQ(surface_id_from_name("ice"), 3);
    EXPECT_EQ(surface_id_from_name("Ice"), 1);
    // A pentagon on a sloped plane: a fan of three triangles on the plane.
    const auto fan = phys(R"({"surfaces":[{"surf":"dirt","plane":{"p":[0,10,0],"n":[0,2,1]},
        "poly":[[0,0],[40,0],[50,30],[20,50],[-10,30]]}]})",
                          0);
    std::size_t tops = 0;
    for (const MeshTriangle& t : fan) {
        if (is_wall(t)) continue;
        ++tops;
        EXPECT_EQ(t.surface, 2);
        EXPECT_DOUBLE_EQ(t.v1.y, 10 - t.v1.z / 2);
        EXPECT_GE(ny_of(t), 0);
    }
    EXPECT_EQ(tops, 3u);
}

TEST(RegionHeightAt, GridClampsToItsBorderAndPlanesFollowTheirNormal) {
    PhysRegion g;
    g.is_grid = true;
    g.x0 = 0, g.x1 = 100, g.z0 = 0, g.z1 = 100, g.nx = 2, g.nz = 2, g.dx = 50, g.dz = 50, g.lift = 1;
    g.heights = {0, 10, 20, 0, 10, 20, 0, 10, 20};
    EXPECT_EQ(region_height_at(g, 25, 25), 6);
    EXPECT_EQ(region_height_at(g, 100, 50), 21);
    EXPECT_EQ(region_height_at(g, 500, 50), 21);  // beyond x1: the x1 border
    EXPECT_EQ(region_height_at(g, -500, -9), 1);
    EXPECT_TRUE(std::isnan(region_height_at(g, std::nan(""), 5)));
    PhysRegion p;
    p.plane_point = Vec3{0, 10, 0};
    p.plane_normal = Vec3{1, 2, 0};
    EXPECT_EQ(region_height_at(p, 4, 99), 8);
}

TEST(PointInPolygon, CrossingNumber) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(point_in_polygon(square, 5, 5));
    EXPECT_FALSE(point_in_polygon(square, 15, 5));
    EXPECT_FALSE(point_in_polygon(square, 5, -1));
    EXPECT_FALSE(point_in_polygon({}, 0, 0));
    EXPECT_FALSE(point_in_polygon(square, std::nan(""), 5));
}

// Walls of a flat grid over [x0, x1] x [z0, z1] at height h, lift 2.
std::vector<MeshTriangle> grid_walls(double x0, double x1, double z0, double z1, double h) {
    const std::string hs = std::to_string(h);
    return walls_of(phys(R"({"grids":[{"x":[)" + std::to_string(x0) + "," + std::to_string(x1) + R"(],"z":[)" +
                         std::to_string(z0) + "," + std::to_string(z1) + R"(],"nx":1,"nz":1,"h":[)" + hs + "," + hs +
                         "," + hs + "," + hs + "]}]}"));
}

TEST(RegionWalls, RaisedGridGetsOutwardWallsUpToItsLiftedTop) {
    const auto walls = grid_walls(-100, 100, -50, 50, 5);
    ASSERT_EQ(walls.size(), 8u);  // two per border segment
    for (const MeshTriangle& t : walls) {
        double lo = 1e9, hi = -1e9;
        for (const Vec3& v : {t.v0, t.v1, t.v2}) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 7);  // height 5 plus lift 2
        // Facing out: the normal points away from the grid's centre.
        const Vec3 e1{t.v1.x - t.v0.x, t.v1.y - t.v0.y, t.v1.z - t.v0.z};
        const Vec3 e2{t.v2.x - t.v0.x, t.v2.y - t.v0.y, t.v2.z - t.v0.z};
        const double nx = e1.y * e2.z - e1.z * e2.y, nz = e1.x * e2.y - e1.y * e2.x;
        const double cx = (t.v0.x + t.v1.x + t.v2.x) / 3, cz = (t.v0.z + t.v1.z + t.v2.z) / 3;
        EXPECT_GT(nx * cx + nz * cz, 0);
    }
    // Two cells along x: six border segments (two along each z side, one on
    // each x side), two wall triangles each.
    const auto two = phys(R"({"grids":[{"x":[-100,100],"z":[-50,50],"nx":2,"nz":1,"h":[5,5,5,5,5,5]}]})");
    EXPECT_EQ(two.size(), 4u + 12u);
    EXPECT_EQ(walls_of(two).size(), 12u);
    // On the tile's border at x = 512 no wall: the next tile continues there.
    EXPECT_EQ(grid_walls(400, 512, -50, 50, 5).size(), 6u);
}

TEST(RegionWalls, NeighboursUnderAndSplits) {
    // Two grids side by side at 3 and 5: over the shared border only the
    // higher one stands 2 above its neighbour.
    const auto shared = walls_of(phys(R"({"grids":[
        {"x":[-100,0],"z":[-50,50],"nx":1,"nz":1,"h":[3,3,3,3]},
        {"x":[0,100],"z":[-50,50],"nx":1,"nz":1,"h":[5,5,5,5]}]})",
                                      0));
    std::size_t onBorder = 0;
    for (const MeshTriangle& t : shared)
        if (t.v0.x == 0 && t.v1.x == 0 && t.v2.x == 0) {
            ++onBorder;
            for (const Vec3& v : {t.v0, t.v1, t.v2}) EXPECT_TRUE(v.y == 3 || v.y == 5);
        }
    EXPECT_EQ(onBorder, 2u);

    // A polygon 5 above the ground with "under" 1 gets walls 1 deep; with 0 none.
    const auto surface = [](const char* under) {
        return walls_of(phys(std::string(R"({"surfaces":[{"plane":{"p":[0,5,0],"n":[0,1,0]},"under":)") + under +
                                 R"(,"poly":[[-10,-10],[10,-10],[10,10],[-10,10]]}]})",
                             0));
    };
    const auto deep1 = surface("1");
    ASSERT_EQ(deep1.size(), 8u);
    for (const MeshTriangle& t : deep1)
        for (const Vec3& v : {t.v0, t.v1, t.v2}) EXPECT_TRUE(v.y == 4 || v.y == 5);
    EXPECT_TRUE(surface("0").empty());
    EXPECT_EQ(surface("-3").size(), 8u);  // a negative limit is none

    // A corner of another region halfway along a border splits its wall in two.
    const auto split = walls_of(phys(R"({"grids":[{"x":[-100,100],"z":[-50,50],"nx":1,"nz":1,"h":[5,5,5,5]}],
        "surfaces":[{"plane":{"p":[0,-20,0],"n":[0,1,0]},"poly":[[0,-50],[0,-80],[-20,-80]]}]})",
                                     0));
    std::size_t south = 0;
    for (const MeshTriangle& t : split)
        if (t.v0.z == -50 && t.v1.z == -50 && t.v2.z == -50) ++south;
    EXPECT_EQ(south, 4u);

    // A two-corner polygon has no top but its border still takes part.
    EXPECT_TRUE(phys(R"({"surfaces":[{"plane":{"p":[0,0,0],"n":[0,1,0]},"poly":[[0,0],[5,5]]}]})", 0).empty());
}

TEST(RegionWalls, DifferenceChangingSignEndsAtTheCrossing) {
    // A grid tilted along x from -2 to +2 over a flat ground: only the part
    // above 0 gets a wall on its z borders, ending at x = 0.
    const auto walls = walls_of(phys(R"({"grids":[{"x":[-100,100],"z":[-50,50],"nx":1,"nz":1,"h":[-2,2,-2,2]}]})", 0));
    for (const MeshTriangle& t : walls)
        for (const Vec3& v : {t.v0, t.v1, t.v2}) EXPECT_GE(v.x, -1e-12);
    EXPECT_FALSE(walls.empty());
}

TEST(PhysSolids, BoxMarginAxesAndPlacement) {
    const auto solids = read_phys_solids(parse_json(R"({"solids":[
            {"type":"box","c":[1,2,3],"half":[10,5,10],"r":1,"surf":"ice"},
            {"type":"box","half":[0.5,5,10],"r":1},
            {"type":"box","yaw":90,"axes":[[1,0,0],[0,1,0]],"half":[1,1,1]},
            {"type":"box","body":"dynamic","half":[1,1,1]},
            {"type":"box","body":"static","half":[1,1,1]},
            {"type":"cone"},
            {"half":[1,1,1]},
            {"type":"sphere","c":[1,0,0],"r":3},
            {"type":"convex","r":0.5},
            {"type":"capsule","a":[0,0,0],"b":[0,6,8],"r":1}]})"),
                                         0, Vec3{});
    ASSERT_EQ(solids.size(), 7u);
    EXPECT_EQ(solids[0].half_extents.x, 9);
    EXPECT_EQ(solids[0].half_extents.y, 4);
    EXPECT_EQ(solids[0].half_extents.z, 9);
    EXPECT_EQ(solids[0].margin, 1);
    EXPECT_EQ(solids[0].bounding_radius, 15);
    EXPECT_EQ(solids[0].surface, 3);
    EXPECT_EQ(solids[1].half_extents.x, 0);           // a margin larger than the half extent
    EXPECT_EQ(solids[2].box_axes[0].x, 1);            // "axes" wins over "yaw"
    EXPECT_EQ(solids[2].box_axes[2].z, 0);            // a missing axis row is zero
    EXPECT_EQ(solids[3].surface, 1);                  // a "body" other than "dynamic" is fixed
    EXPECT_EQ(solids[4].bounding_radius, 3);          // the sphere
    EXPECT_EQ(solids[5].bounding_radius, -INFINITY);  // a hull without points
    EXPECT_EQ(solids[6].bounding_radius, 6);          // the capsule: half its length plus its radius
    // A box turned by a quarter: axis 0 (co, 0, -si) becomes (-si, 0, -co).
    const auto turned = read_phys_solids(
        parse_json(R"({"solids":[{"type":"box","yaw":30,"c":[100,7,-50],"half":[1,1,1]}]})"), 1, Vec3{2048, 0, 1536});
    ASSERT_EQ(turned.size(), 1u);
    const double si = std::sin(30 * 3.141592653589793 / 180), co = std::cos(30 * 3.141592653589793 / 180);
    EXPECT_NEAR(turned[0].box_axes[0].x, -si, 1e-9);
    EXPECT_NEAR(turned[0].box_axes[0].z, -co, 1e-9);
    EXPECT_NEAR(turned[0].box_axes[2].x, co, 1e-9);
    EXPECT_NEAR(turned[0].box_axes[2].z, -si, 1e-9);
    EXPECT_EQ(turned[0].centre.x, 1998);
    EXPECT_EQ(turned[0].centre.z, 1436);
}

TEST(PhysSolids, CurvedSurfacesKeepEveryEntry) {
    const auto curved = read_curved_surfaces(
        parse_json(R"({"curved":[{"type":"cylinderInside","p":[1,2,3],"axis":[1,0,0],"radius":50,"half":20,
            "surf":"dirt"},{"type":"helix","half":true},{}]})"),
        1, Vec3{1000, 0, 2000});
    ASSERT_EQ(curved.size(), 3u);
    EXPECT_EQ(curved[0].type, 0);
    EXPECT_EQ(curved[0].point.x, 1003);
    EXPECT_EQ(curved[0].point.z, 1999);
    EXPECT_EQ(curved[0].axis.z, -1);
    EXPECT_TRUE(curved[0].has_half);
    EXPECT_EQ(curved[0].surface, 2);
    EXPECT_EQ(curved[1].type, 2);
    EXPECT_FALSE(curved[1].has_half);  // a bool does not count
    EXPECT_EQ(curved[1].half, 1);
    EXPECT_EQ(curved[2].type, 99);
    EXPECT_EQ(curved[2].point.x, 0);  // without "p": the track origin, not the piece
}

TEST(PieceCollider, PlacementByQuarterTurns) {
    const Vec3 c{2048, 0, 1536};
    struct Case {
        std::int32_t r;
        double x, z;
    };
    for (const Case& k : {Case{0, 2148, 1486}, Case{1, 1998, 1436}, Case{5, 1998, 1436}, Case{2, 1948, 1586},
                          Case{3, 2098, 1636}, Case{-1, 2098, 1636}}) {
        const Vec3 p = place_piece_point(k.r, c, Vec3{100, 7, -50});
        EXPECT_EQ(p.x, k.x) << k.r;
        EXPECT_EQ(p.y, 7) << k.r;
        EXPECT_EQ(p.z, k.z) << k.r;
        const auto placed = place_phys_triangles({MeshTriangle{Vec3{100, 7, -50}, {}, {}, 3}}, k.r, c);
        EXPECT_EQ(placed[0].v0.x, k.x);
        EXPECT_EQ(placed[0].v0.z, k.z);
        EXPECT_EQ(placed[0].surface, 3);
    }
}

TEST(PieceCollider, SeamOnlyAlongOneSideOfTheTile) {
    const Vec3 c{2048, 5, 1536};
    struct Case {
        Vec3 p, q;
        bool seam;
    };
    const Case cases[] = {
        {{c.x + 512, 0, c.z - 100}, {c.x + 512, 0, c.z + 300}, true},
        {{c.x + 511, 0, c.z - 100}, {c.x + 511, 0, c.z + 300}, false},
        {{c.x + 512, 0, c.z}, {c.x, 0, c.z + 512}, false},
        {{c.x - 512, 0, c.z + 10}, {c.x + 512, 0, c.z + 10}, false},
        {{c.x - 100, 0, c.z - 520}, {c.x + 100, 0, c.z - 511.9999999}, true},
        {{std::nan(""), 0, c.z}, {c.x + 512, 0, c.z}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(is_tile_seam(c, k.p, k.q), k.seam) << k.p.x << " " << k.p.z;
}

TEST(PieceCollider, SolidsWithoutTrianglesAndATileSeam) {
    const Json solidsOnly = parse_json(R"({"solids":[{"type":"sphere","c":[0,0,0],"r":5}],"curved":[{}]})");
    const TrackCollider a = build_phys_collider(solidsOnly, 0, Vec3{512, 0, 512}, 2.0, 32.0);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.nx, 1);
    EXPECT_EQ(a.solids.size(), 1u);
    EXPECT_EQ(a.curved.size(), 1u);
    // A flat mesh over the whole tile: its outer edges are seams (-1), the
    // shared diagonal is not an open edge.
    const TrackCollider b = build_phys_collider(
        parse_json(R"({"phys":{"v":[-512,0,-512, 512,0,-512, 512,0,512, -512,0,512],"t":[0,1,2, 0,2,3]}})"), 0,
        Vec3{512, 0, 512}, 2.0, 32.0);
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(b.vertex(0, 0).y, 2);  // lifted
    for (double v : b.edge_values) EXPECT_NE(v, 1.0);
}

}  // namespace
}  // namespace rivlox

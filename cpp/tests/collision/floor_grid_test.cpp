// Finishing a shape mesh: the wall mask and the 64-unit floor grid, and the
// triangles dropped at load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "collision/shape_mesh.hpp"
#include "collision/shape_queries.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

ShapeMesh make_mesh(std::vector<double> v, std::vector<std::int32_t> t, std::vector<std::int32_t> f = {},
                    std::int32_t walls = 0) {
    ShapeMesh m;
    m.v = std::move(v);
    m.t = std::move(t);
    m.f = std::move(f);
    m.geometry.w = walls;
    m.finish_geometry();
    return m;
}

TEST(FloorGrid, CountsOfCellsOf64Units) {
    struct Case {
        const char* name;
        std::vector<double> v;
        std::vector<std::int32_t> t;
        std::int32_t nx, nz;
    };
    const Case cases[] = {
        {"a span of exactly 64 in x", {0, 0, 0, 64, 0, 0, 0, 0, 10}, {0, 1, 2}, 2, 1},
        {"just under 64", {0, 0, 0, 63.999, 0, 0, 0, 0, 128}, {0, 1, 2}, 1, 3},
        {"one point", {5, 6, 7}, {}, 1, 1},
        {"no vertex", {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeMesh m = make_mesh(c.v, c.t);
        m.geometry.finish();
        EXPECT_TRUE(m.geometry.gridBuilt);
        EXPECT_EQ(m.geometry.gridNx, c.nx);
        EXPECT_EQ(m.geometry.gridNz, c.nz);
        EXPECT_EQ(m.geometry.gridCells.size(), std::size_t(c.nx * c.nz));
    }
}

TEST(FloorGrid, TrianglesInEveryCellOfTheirBoxInOrder) {
    // Triangle 0 spans cells 0 and 1 in x; triangle 1 sits in cell 1; a
    // flagged triangle (bit 1) widens the bounds but stays out.
    ShapeMesh m =
        make_mesh({0, 0, 0, 100, 0, 0, 0, 0, 10, 70, 0, 0, 90, 0, 0, 80, 0, 10, 300, 0, 0, 310, 0, 0, 300, 0, 5},
                  {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 2});
    m.geometry.finish();
    EXPECT_EQ(m.geometry.gridOriginX, 0.0);
    EXPECT_EQ(m.geometry.gridNx, 5);
    EXPECT_EQ(m.geometry.gridCells[0], (std::vector<std::int32_t>{0}));
    EXPECT_EQ(m.geometry.gridCells[1], (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(m.geometry.gridCells[4].empty());
    // Finishing again rebuilds from scratch.
    m.geometry.finish();
    EXPECT_EQ(m.geometry.gridCells[1], (std::vector<std::int32_t>{0, 1}));
}

TEST(FloorGrid, WallsNeitherWidenTheBoundsNorEnterTheGrid) {
    // A floor triangle near the origin and a wall (vertical) far off in x.
    ShapeMesh m =
        make_mesh({0, 0, 0, 0, 0, 10, 10, 0, 0, 1000, 0, 0, 1000, 50, 0, 1000, 0, 50}, {0, 1, 2, 3, 4, 5}, {}, 1);
    EXPECT_EQ(wall_mask(m.geometry), (std::vector<std::uint8_t>{0, 1}));
    m.geometry.finish();
    EXPECT_EQ(m.geometry.gridNx, 1);
    EXPECT_EQ(m.geometry.gridCells[0], (std::vector<std::int32_t>{0}));
    // Without the walls flag the mask is empty and every vertex counts.
    ShapeMesh plain =
        make_mesh({0, 0, 0, 0, 0, 10, 10, 0, 0, 1000, 0, 0, 1000, 50, 0, 1000, 0, 50}, {0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(wall_mask(plain.geometry).empty());
    plain.geometry.finish();
    EXPECT_EQ(plain.geometry.gridNx, 16);
}

TEST(FloorGrid, TheWallMask) {
    // Flat, steep (|n.y| <= 0.2 |n|), excluded by bit 0, without area,
    // naming a missing vertex.
    ShapeMesh m = make_mesh({0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 5, 1, 1, 0.1, 0, 2, 0, 0},
                            {0, 1, 2, 0, 4, 5, 0, 4, 5, 0, 2, 6, 0, 1, 9}, {0, 0, 1, 0, 0}, 1);
    EXPECT_EQ(wall_mask(m.geometry), (std::vector<std::uint8_t>{0, 1, 0, 0, 0}));
}

TEST(FloorGrid, HostileMeshesGetNoGrid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> bad = {
        {0, 0, 0, nan, 0, 0, 0, 0, 64},
        {0, 0, 0, inf, 0, 0, 0, 0, 64},
        {-inf, 0, 0, 64, 0, 0, 0, 0, 64},
        {0, 0, 0, 1099511627776.0, 0, 0, 0, 0, 1099511627776.0},  // far more cells than the grid allows
    };
    for (const std::vector<double>& v : bad) {
        ShapeMesh m = make_mesh(v, {0, 1, 2});
        m.geometry.finish();
        EXPECT_TRUE(m.geometry.gridBuilt);
        EXPECT_EQ(m.geometry.gridNx, 0);
        EXPECT_EQ(m.geometry.gridNz, 0);
        EXPECT_TRUE(m.geometry.gridCells.empty());
    }
    // A triangle naming a vertex the mesh lacks never enters the grid.
    ShapeMesh m = make_mesh({0, 0, 0, 64, 0, 0, 0, 0, 64}, {0, 1, 7, 0, 1, 2});
    m.geometry.finish();
    for (const auto& cell : m.geometry.gridCells)
        for (std::int32_t t : cell) EXPECT_EQ(t, 1);
}

TEST(FloorGrid, ALookupFinishesARegisteredMesh) {
    auto registry = std::make_shared<MeshRegistry>();
    use_mesh_registry(registry);
    register_custom_mesh("ramp", parse_json(R"({"v":[0,0,0,0,0,64,64,0,0,64,0,64],"t":[0,1,2,1,3,2],"q":3})"));
    EXPECT_FALSE(registry->at("ramp").geometry.gridBuilt);
    const ShapeGeometry* g = find_shape_mesh("ramp");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->gridBuilt);
    EXPECT_EQ(g->gridNx, 2);
    EXPECT_EQ(g->gridNz, 2);
    EXPECT_EQ(g->gridCells[3], (std::vector<std::int32_t>{0, 1}));
    use_mesh_registry(std::make_shared<MeshRegistry>());
}

TEST(MeshLoad, TrianglesNamingMissingVerticesAreDropped) {
    auto registry = std::make_shared<MeshRegistry>();
    use_mesh_registry(registry);
    // Triangles 1 (index 9) and 3 (index -1) name vertices the mesh lacks.
    register_custom_mesh("odd", parse_json(R"({"v":[0,0,0,1,0,0,0,0,1,1,0,1],
        "t":[0,1,2, 0,9,2, 1,3,2, -1,0,1],"s":[1,2,3,4],"f":[5,6,7],
        "n":[0,1,0,0,1,0,0,1,0, 1,1,1,1,1,1,1,1,1, 0,1,0,0,1,0,0,1,0, 2,2,2,2,2,2,2,2,2]})"));
    const ShapeMesh& m = registry->at("odd");
    EXPECT_EQ(m.t, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(m.s, (std::vector<std::int32_t>{1, 3}));
    EXPECT_TRUE(m.f.empty()) << "three flags for four triangles: not per triangle";
    EXPECT_EQ(m.n.size(), 18u);
    EXPECT_EQ(m.n[9 + 1], 1.0);
    EXPECT_EQ(m.geometry.triangleCount, 2);
    ASSERT_NE(m.geometry.surfaces, nullptr);
    EXPECT_EQ(m.geometry.flags, nullptr);

    // A sound mesh keeps even its mismatched arrays.
    ShapeMesh sound = make_mesh({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2}, {1, 2});
    EXPECT_EQ(drop_triangles_outside_vertices(sound), 0u);
    EXPECT_EQ(sound.f.size(), 2u);
    use_mesh_registry(std::make_shared<MeshRegistry>());
}

}  // namespace
}  // namespace rivlox

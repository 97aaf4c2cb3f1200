// The 3D cell index of a mesh and the mesh registry.
#include <limits>

#include <gtest/gtest.h>

#include "collision/builtin_shapes.hpp"
#include "collision/shape_mesh.hpp"
#include "collision/shape_queries.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

ShapeMesh make_mesh(std::vector<double> v, std::vector<std::int32_t> t, std::vector<std::int32_t> f = {}) {
    ShapeMesh m;
    m.v = std::move(v);
    m.t = std::move(t);
    m.f = std::move(f);
    m.finish_geometry();
    return m;
}

TEST(MeshCellIndex, SingleTriangle) {
    const ShapeMesh m = make_mesh({0, 0, 0, 64, 0, 0, 0, 0, 64}, {0, 1, 2});
    ShapeIndex index;
    build_mesh_cell_index(m.geometry, {}, true, index);
    EXPECT_EQ(index.origin.x, -96.0);
    EXPECT_EQ(index.origin.y, -96.0);
    EXPECT_EQ(index.origin.z, -96.0);
    EXPECT_EQ(index.nx, 5);
    EXPECT_EQ(index.ny, 4);
    EXPECT_EQ(index.nz, 5);
    ASSERT_EQ(index.cells.size(), 100u);
    for (const auto& cell : index.cells) EXPECT_EQ(cell, std::vector<std::int32_t>{0});
    EXPECT_EQ(index.edgeFlags, std::vector<std::uint8_t>{7});
}

TEST(MeshCellIndex, SharedEdgesAreClosedUnlessOneSideIsExcluded) {
    // Triangles (0,1,2) and (1,3,2) share the edge between vertices 1 and 2.
    const std::vector<double> v = {0, 0, 0, 64, 0, 0, 0, 0, 64, 64, 0, 64};
    ShapeIndex index;
    const ShapeMesh both = make_mesh(v, {0, 1, 2, 1, 3, 2});
    build_mesh_cell_index(both.geometry, {}, false, index);
    // Edge k of a triangle runs from its corner k to corner k + 1: the shared
    // edge is edge 1 of the first triangle and edge 2 of the second.
    EXPECT_EQ(index.edgeFlags, (std::vector<std::uint8_t>{0b101, 0b011}));

    const ShapeMesh oneExcluded = make_mesh(v, {0, 1, 2, 1, 3, 2}, {0, 1});
    build_mesh_cell_index(oneExcluded.geometry, {}, false, index);
    // The excluded triangle's byte is computed too: only the shared edge,
    // counted once by the first triangle, is open in it.
    EXPECT_EQ(index.edgeFlags, (std::vector<std::uint8_t>{0b111, 0b100}));
    for (const auto& cell : index.cells)
        for (std::int32_t t : cell) EXPECT_EQ(t, 0);

    ShapeIndex walls;
    build_mesh_cell_index_2(both.geometry, {0, 1}, false, walls);
    EXPECT_EQ(walls.edgeFlags, (std::vector<std::uint8_t>{0b010, 0b111}));
}

TEST(MeshCellIndex, NothingAdmittedGivesAnEmptyGrid) {
    const ShapeMesh m = make_mesh({0, 0, 0, 64, 0, 0, 0, 0, 64}, {0, 1, 2, 0, 2, 1}, {1, 3});
    ShapeIndex index;
    index.cells.resize(3);
    build_mesh_cell_index(m.geometry, {}, false, index);
    EXPECT_EQ(index.nx, 0);
    EXPECT_EQ(index.ny, 0);
    EXPECT_EQ(index.nz, 0);
    EXPECT_EQ(index.edgeFlags, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(index.cells.size(), 3u) << "the cells stay as they were";
}

TEST(MeshCellIndex, HostileMeshesCannotReachOutOfBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    // A vertex index past the vertices, a span of 2^40 units, NaN and infinities.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ShapeMesh> meshes;
    meshes.push_back(make_mesh({0, 0, 0, 64, 0, 0, 0, 0, 64}, {0, 1, 7}));
    meshes.push_back(make_mesh({0, 0, 0, 1099511627776.0, 0, 0, 0, 0, 1099511627776.0}, {0, 1, 2}));
    meshes.push_back(make_mesh({0, 0, 0, 64, nan, 0, 0, 0, 64}, {0, 1, 2}));
    meshes.push_back(make_mesh({-inf, 0, 0, inf, 0, 0, 0, 0, 64}, {0, 1, 2}));
    for (const ShapeMesh& m : meshes) {
        ShapeIndex index;
        build_mesh_cell_index(m.geometry, {}, false, index);
        EXPECT_LE(std::uint64_t(index.nx) * std::uint64_t(index.ny) * std::uint64_t(index.nz), kMaxIndexCells);
        EXPECT_EQ(index.edgeFlags.size(), 1u);
    }
}

TEST(MeshRegistry, RegisteringReplacingAndRemoving) {
    auto registry = std::make_shared<MeshRegistry>();
    use_mesh_registry(registry);
    register_custom_mesh("ramp", parse_json(R"({"v":[0,0,0,1,0,0,0,0,1,1,1,1],"t":[0,1,2,1,3,2],"s":[1,2,3],"q":3})"));
    register_custom_mesh("ramp", parse_json(R"({"v":[0,0,0,1,0,0,0,0,1,1,1,1],"t":[0,1,2,1,3,2],"s":[4,5],"q":3})"));
    EXPECT_EQ(registry->size(), 1u);
    const ShapeGeometry* g = find_shape_mesh("ramp");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->vertexCount, 4);
    EXPECT_EQ(g->triangleCount, 2);
    EXPECT_EQ(g->q, 3);
    ASSERT_NE(g->surfaces, nullptr);
    EXPECT_EQ(g->surfaces[1], 5);
    EXPECT_EQ(g->flags, nullptr);

    register_custom_mesh("odd", parse_json(R"({"v":[0,0,0,1,0,0,0,0,1,1,1,1],"t":[0,1,2,1,3,2],"s":[1,2,3]})"));
    EXPECT_EQ(find_shape_mesh("odd")->surfaces, nullptr) << "three surface ids for two triangles";

    // Removing the scene's mesh uncovers the built-in shape of that name.
    register_custom_mesh("ramp", parse_json(R"({"v":null})"));
    EXPECT_EQ(find_shape_mesh("ramp"), builtin_shape_geometry("ramp"));
    register_custom_mesh("odd", parse_json(R"({"v":null})"));
    EXPECT_EQ(find_shape_mesh("odd"), nullptr);
    EXPECT_EQ(find_shape_mesh(nullptr), nullptr);
}

}  // namespace
}  // namespace rivlox

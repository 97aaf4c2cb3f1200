#include "collision/shape_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "collision/builtin_shapes.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

// Each test looks shapes up in a registry of its own.
struct ShapeQueries : ::testing::Test {
    std::shared_ptr<MeshRegistry> registry = std::make_shared<MeshRegistry>();
    void SetUp() override { use_mesh_registry(registry); }
    void add(const char* name, const char* json) { register_custom_mesh(name, parse_json(json)); }
};

TEST_F(ShapeQueries, BuiltinTableLookupAndRegistryPrecedence) {
    const BuiltinShape* table = builtin_shape_table();
    EXPECT_STREQ(table[0].name, "bank");
    EXPECT_STREQ(table[kBuiltinShapeCount - 1].name, "zwro");
    EXPECT_EQ(find_shape_mesh("zwro"), builtin_shape_geometry("zwro"));
    EXPECT_NE(find_shape_mesh("zwro"), nullptr);
    for (const char* name : {"zwroo", "", "ban", "BANK"}) EXPECT_EQ(find_shape_mesh(name), nullptr) << name;
    // The four integers: loops are no ground, only the spirals have walls,
    // the big pipe needs collision level 5.
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const BuiltinShape& s = table[i];
        const std::string name = s.name;
        EXPECT_EQ(s.kind, 3);
        EXPECT_EQ(s.solidFlag, name == "loop" || name == "vcor" ? 0 : 1) << name;
        EXPECT_EQ(s.hasWalls, name == "lco0" || name == "rco0" ? 1 : 0) << name;
        EXPECT_EQ(s.minCollLevel, name == "pip2" ? 5 : 0) << name;
    }
    // The lookup searches the rows by name: they are in strictly increasing
    // byte order, and every row's name finds the row's own geometry.
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        if (i > 0) {
            EXPECT_LT(std::strcmp(table[i - 1].name, table[i].name), 0) << table[i].name;
        }
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        ASSERT_NE(g, nullptr) << table[i].name;
        EXPECT_EQ(g->vertices, table[i].vertices) << table[i].name;
        EXPECT_EQ(g->triangleCount, table[i].triangleCount) << table[i].name;
    }
    for (const char* name : {"a", "bana", "bankk", "zz", "~"}) EXPECT_EQ(builtin_shape_geometry(name), nullptr) << name;
    // "bank" as the classic bank element gives it.
    const ShapeGeometry* bank = find_shape_mesh("bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->vertexCount, 4);
    EXPECT_EQ(bank->triangleCount, 2);
    EXPECT_EQ(bank->vertices[4], 130);
    EXPECT_EQ(bank->normals[17], 0);
    EXPECT_EQ(bank->normals[0], -0.47628314854075265);
    // A scene mesh of the same name hides the built-in one.
    add("bank", R"({"v":[0,0,0,64,0,0,0,0,64],"t":[0,1,2],"q":3})");
    EXPECT_EQ(find_shape_mesh("bank")->vertexCount, 3);
    EXPECT_NE(find_shape_mesh("bank"), builtin_shape_geometry("bank"));
}

TEST_F(ShapeQueries, TriangleContactRegionsAndWeights) {
    const double v[9] = {0, 0, 0, 10, 0, 0, 0, 0, 10};
    struct Case {
        Vec3 p;
        std::uint8_t region;
        Vec3 point;
    };
    const Case cases[] = {
        {{-1, 0, -1}, 5, {0, 0, 0}},  {{11, 0, -1}, 3, {10, 0, 0}}, {{5, 0, -1}, 1, {5, 0, 0}},
        {{-1, 0, 11}, 6, {0, 0, 10}}, {{-1, 0, 5}, 4, {0, 0, 5}},   {{6, 0, 6}, 2, {5, 0, 5}},
        {{2, 3, 3}, 0, {2, 0, 3}},
    };
    for (const Case& k : cases) {
        TrianglePoint r;
        shape_triangle_contact(v, 0, 3, 6, k.p, r);
        EXPECT_EQ(r.region, k.region) << k.p.x << " " << k.p.z;
        EXPECT_DOUBLE_EQ(r.point.x, k.point.x);
        EXPECT_DOUBLE_EQ(r.point.z, k.point.z);
        EXPECT_DOUBLE_EQ(r.u + r.v + r.w, 1.0);
    }
}

TEST_F(ShapeQueries, RampHeightIsTheClassicRampPlane) {
    // The ramp's plane: origin height 80, normal (0, 1024, -160).
    for (const double z : {-512.0, -100.0, 0.0, 300.0, 511.0}) {
        ShapePointHit out;
        int surface = -1;
        ASSERT_EQ(shape_height_at("ramp", Vec3{50, 200, z}, out, surface), 2) << z;
        EXPECT_NEAR(out.point.y, 80 + z * 160 / 1024, 1e-9);
        EXPECT_NEAR(out.normal.z / out.normal.y, -160.0 / 1024, 1e-12);
        EXPECT_EQ(surface, 0);
    }
    ShapePointHit out;
    int surface = -1;
    EXPECT_EQ(shape_height_at("ramp", Vec3{500, 0, 0}, out, surface), 1);  // beside the ramp
    EXPECT_EQ(shape_height_at("nope", Vec3{}, out, surface), 0);
    // The point query: the nearest point of the face below, with its normal.
    ASSERT_EQ(shape_contact_3d("ramp", Vec3{0, 90, 0}, out, surface), 2);
    EXPECT_NEAR(out.normal.y, 0.9880120337511015, 1e-15);
    EXPECT_NEAR(out.point.y, 80 + out.point.z * 160 / 1024, 1e-9);
    // Far above the mesh's cells: nothing.
    EXPECT_EQ(shape_contact_3d("ramp", Vec3{0, 400, 0}, out, surface), 1);
    // A shape of kind 3 without a mesh finds nothing; another kind is no shape.
    EXPECT_EQ(shape_contact_3d("loop", Vec3{}, out, surface), 1);
    add("flat", R"({"v":[0,0,0,0,0,64,64,0,0],"t":[0,1,2],"q":2})");
    EXPECT_EQ(shape_contact_3d("flat", Vec3{10, 1, 10}, out, surface), 0);
    EXPECT_EQ(shape_height_at("flat", Vec3{10, 1, 10}, out, surface), 2);  // the height query takes any kind
}

TEST_F(ShapeQueries, CancellingCornerNormalsFallBackToTheFaceNormal) {
    // Corner normals up, down and zero: at the middle of edge AB they cancel.
    add("odd", R"({"v":[0,0,0,0,0,64,64,0,0],"t":[0,1,2],"q":3,"s":[3],
        "n":[0,1,0, 0,-1,0, 0,0,0]})");
    ShapePointHit out;
    int surface = 0;
    ASSERT_EQ(shape_contact_3d("odd", Vec3{0, 1, 32}, out, surface), 2);
    EXPECT_EQ(surface, 3);
    EXPECT_EQ(std::fabs(out.normal.y), 1.0);
    ASSERT_EQ(shape_height_at("odd", Vec3{0, 1, 32}, out, surface), 2);
    EXPECT_EQ(std::fabs(out.normal.y), 1.0);
    // Without corner normals the face normal serves.
    add("bare", R"({"v":[0,0,0,0,0,64,64,0,0],"t":[0,1,2],"q":3,"n":[1,2]})");
    ASSERT_EQ(shape_contact_3d("bare", Vec3{10, 1, 10}, out, surface), 2);
    EXPECT_EQ(out.normal.y, 1.0);
}

// Two vertical walls along z facing each other across x, `gap` apart.
std::string facing_walls(int gap) {
    const std::string g = std::to_string(gap);
    return R"({"q":3,"w":1,"v":[0,0,-50, 0,0,50, 0,20,50, 0,20,-50, )" + g + ",0,-50, " + g + ",0,50, " + g +
           ",20,50, " + g + R"(,20,-50],"t":[0,2,1, 0,3,2, 4,5,6, 4,6,7]})";
}

TEST_F(ShapeQueries, WallContactBetweenFacingWalls) {
    ShapeWallHit out;
    EXPECT_FALSE(shape_wall_contact("bank", Vec3{0, 10, 0}, out));  // built-in shapes other than the spirals
    add("pair", facing_walls(10).c_str());
    ASSERT_TRUE(shape_wall_contact("pair", Vec3{4, 5, 0}, out));
    EXPECT_EQ(out.distance, 4);
    EXPECT_EQ(out.point.x, 5);  // the middle of the two walls
    EXPECT_EQ(out.normal.y, 0);
    EXPECT_EQ(std::fabs(out.normal.x), 1);
    // Sixteen units apart the other wall is out of reach: the nearest one alone.
    add("apart", facing_walls(20).c_str());
    ASSERT_TRUE(shape_wall_contact("apart", Vec3{4, 5, 0}, out));
    EXPECT_EQ(out.point.x, 0);
    EXPECT_EQ(out.distance, 4);
    // Beside the wall's end, or far above it: no contact.
    EXPECT_FALSE(shape_wall_contact("apart", Vec3{4, 5, 60}, out));
    EXPECT_FALSE(shape_wall_contact("apart", Vec3{4, 40, 0}, out));
    // A mesh without its walls flag has no wall contacts.
    add("nowall", R"({"q":3,"v":[0,0,-50, 0,0,50, 0,20,50],"t":[0,2,1]})");
    EXPECT_FALSE(shape_wall_contact("nowall", Vec3{4, 5, 0}, out));
}

}  // namespace
}  // namespace rivlox

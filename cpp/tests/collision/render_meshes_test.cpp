// What is drawn against what the wheels touch: the element meshes of the
// generated mesh library (meshes.json, written by the game-data maker at
// build time) against the built-in shape meshes of the element collision.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "collision/builtin_shapes.hpp"
#include "collision/shape_mesh.hpp"
#include "collision/shape_queries.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

const Json& library() {
    static const Json meshes = [] {
        std::ifstream in(std::string(YELK_SOURCE_DIR) + "/unreal/YelkRallyUE/Generated/YelkData/meshes.json",
                         std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return parse_json(text.str());
    }();
    return meshes.get("meshes");
}

// Positions are written with three decimals.
constexpr double kWritten = 0.0005 + 1e-9;

struct RenderMeshes : ::testing::Test {
    void SetUp() override { use_mesh_registry(std::make_shared<MeshRegistry>()); }
};

TEST_F(RenderMeshes, EveryShapeIsDrawnWithItsCollisionTriangles) {
    ASSERT_TRUE(library().is_object()) << "meshes.json is missing or unreadable";
    const BuiltinShape* table = builtin_shape_table();
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const BuiltinShape& s = table[i];
        SCOPED_TRACE(s.name);
        const std::string key = std::string("G3:") + s.name;
        ASSERT_TRUE(library().has(key));
        const Json& v = library().get(key).get("v");
        ASSERT_EQ(v.size(), std::size_t(9 * s.triangleCount));
        int off = 0;
        for (int t = 0; t < s.triangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a) {
                    const double want = s.vertices[3 * s.indices[3 * t + k] + a];
                    if (std::fabs(v.at(std::size_t(9 * t + 3 * k + a)).number_or(NAN) - want) > kWritten) ++off;
                }
        EXPECT_EQ(off, 0);
    }
}

// The road of the classic pieces, drawn in road grey, lies on the shape
// mesh its element collides with (to the written precision); kerbs, verges
// and walls beside it are drawn only.
TEST_F(RenderMeshes, ClassicPiecesDrawTheirRoadOnTheirShapes) {
    const struct {
        const char* piece;
        const char* shape;
    } cases[] = {{"G1:fini", "road"}, {"G1:road", "road"}, {"G1:bend", "road"},
                 {"G1:cros", "road"}, {"G1:ramp", "ramp"}, {"G1:wide", "turn"}};
    const double grey = std::floor(73.0 / 255 * 10000 + 0.5) / 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        ASSERT_TRUE(library().has(c.piece));
        const Json& mesh = library().get(c.piece);
        const Json& v = mesh.get("v");
        const Json& colour = mesh.get("c");
        int road = 0, off = 0;
        for (std::size_t k = 0; 3 * k < v.size(); ++k) {
            if (colour.at(3 * k).number_or(0) != grey || colour.at(3 * k + 1).number_or(0) != grey) continue;
            const Vec3 p{v.at(3 * k).number_or(NAN), v.at(3 * k + 1).number_or(NAN), v.at(3 * k + 2).number_or(NAN)};
            ShapePointHit hit;
            int surface = 0;
            ++road;
            if (shape_height_at(c.shape, Vec3{p.x, p.y + 5, p.z}, hit, surface) != 2 ||
                std::fabs(hit.point.y - p.y) > kWritten)
                ++off;
        }
        EXPECT_GT(road, 5);
        EXPECT_EQ(off, 0);
    }
}

}  // namespace
}  // namespace rivlox

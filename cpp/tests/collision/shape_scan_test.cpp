// The nearest-triangle and wall queries read each triangle's record (its
// corner box and face, made once with the geometry) before its corners; for
// every point they must give the bits the plain scan from the corners gives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "collision/builtin_shapes.hpp"
#include "collision/shape_queries.hpp"
#include "rivlox/json.hpp"
#include "shape_scan_oracle.hpp"

namespace rivlox {
namespace {

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same_bits(const Vec3& a, const Vec3& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

std::string text(const Vec3& p) {
    char s[128];
    std::snprintf(s, sizeof s, "(%a, %a, %a)", p.x, p.y, p.z);
    return s;
}

// Both queries against the plain scans at p; the first difference fails the
// test with the shape and the point.
void expect_plain_hits(const ShapeGeometry* g, const char* name, const Vec3& p) {
    ShapePointHit hit, plain;
    int surface = -1, plainSurface = -1;
    const int r = shape_contact_3d(g, p, hit, surface);
    const int plainR = test::plain_shape_contact_3d(g, p, plain, plainSurface);
    ASSERT_EQ(r, plainR) << name << " " << text(p);
    ASSERT_EQ(surface, plainSurface) << name << " " << text(p);
    if (r == 2) {
        ASSERT_TRUE(same_bits(hit.point, plain.point)) << name << " " << text(p);
        ASSERT_TRUE(same_bits(hit.normal, plain.normal)) << name << " " << text(p);
    }
    ShapeWallHit wall, plainWall;
    const bool w = shape_wall_contact(g, p, wall);
    ASSERT_EQ(w, test::plain_shape_wall_contact(g, p, plainWall)) << name << " wall " << text(p);
    if (w) {
        ASSERT_TRUE(same_bits(wall.point, plainWall.point)) << name << " wall " << text(p);
        ASSERT_TRUE(same_bits(wall.normal, plainWall.normal)) << name << " wall " << text(p);
        ASSERT_TRUE(same_bits(wall.distance, plainWall.distance)) << name << " wall " << text(p);
    }
}

// A fixed stream of numbers, the same on every machine.
struct Seeded {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return double(next() >> 11) * 0x1p-53; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return int(next() % std::uint64_t(n)); }
};

Vec3 vertex(const ShapeGeometry& g, std::int32_t i) {
    return Vec3{g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]};
}

// Points about a mesh: on a triangle, at its corners and edge middles (where
// neighbours tie), a little and far off it, and on the integer lattice the
// classic points keep to.
std::vector<Vec3> seeded_points(const ShapeGeometry& g, std::uint64_t seed, int count) {
    Seeded r{seed};
    std::vector<Vec3> points;
    if (g.triangleCount <= 0) return points;
    const double reach[] = {0, 0.5, 3, 24, 60, 130};
    for (int k = 0; k < count; ++k) {
        const std::int32_t t = r.below(g.triangleCount);
        const Vec3 A = vertex(g, g.indices[3 * t]), B = vertex(g, g.indices[3 * t + 1]),
                   C = vertex(g, g.indices[3 * t + 2]);
        double u = r.unit(), v = r.unit();
        if (u + v > 1) u = 1 - u, v = 1 - v;
        switch (k % 5) {
            case 0: u = 0, v = 0; break;      // a corner
            case 1: u = 0.5, v = 0.5; break;  // an edge middle
            default: break;
        }
        const double w = (1 - u) - v;
        Vec3 p{w * A.x + u * B.x + v * C.x, w * A.y + u * B.y + v * C.y, w * A.z + u * B.z + v * C.z};
        const double d = reach[std::size_t(r.below(6))];
        p.x += r.between(-d, d), p.y += r.between(-d, d), p.z += r.between(-d, d);
        if (k % 7 == 3) p = Vec3{std::round(p.x), std::round(p.y), std::round(p.z)};
        points.push_back(p);
    }
    return points;
}

TEST(ShapeScan, SeededPointsAboutEveryBuiltinShapeGiveThePlainScansHits) {
    const BuiltinShape* table = builtin_shape_table();
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->triangles.size(), std::size_t(g->triangleCount)) << table[i].name;
        for (const Vec3& p : seeded_points(*g, 1000 + std::uint64_t(i), 600)) {
            expect_plain_hits(g, table[i].name, p);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// The points of the mesh queries recorded from a lap of the stunt track.
TEST(ShapeScan, RecordedLapPointsGiveThePlainScansHits) {
    std::ifstream file(YELK_SOURCE_DIR "/cpp/tests/collision/shape_query_inputs.txt");
    ASSERT_TRUE(file.good());
    int read = 0, contacts = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string kind, name, x, y, z;
        ASSERT_TRUE(in >> kind >> name >> x >> y >> z) << line;
        const ShapeGeometry* g = builtin_shape_geometry(name.c_str());
        ASSERT_NE(g, nullptr) << line;
        const Vec3 p{std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr), std::strtod(z.c_str(), nullptr)};
        ShapePointHit hit;
        int surface = 0;
        contacts += shape_contact_3d(g, p, hit, surface) == 2 ? 1 : 0;
        expect_plain_hits(g, name.c_str(), p);
        if (::testing::Test::HasFatalFailure()) return;
        ++read;
    }
    EXPECT_GT(read, 1000);
    EXPECT_GT(contacts, read / 2);  // the lap's points meet the meshes, not only empty cells
}

// Meshes of a scene: a triangle without area amid others, open edges, a wall
// pair, corner normals missing; and a geometry whose records were never made
// (the queries then make each from its corners). Points off every cell and
// not numbers at all give the plain results too.
TEST(ShapeScan, SceneMeshesAndAGeometryWithoutRecordsGiveThePlainScansHits) {
    auto registry = std::make_shared<MeshRegistry>();
    use_mesh_registry(registry);
    register_custom_mesh("mixd", parse_json(R"({"q":3,"w":1,"s":[1,2,3,4,5],
        "v":[0,0,0, 64,0,0, 0,0,64, 64,8,64, 32,0,32, 0,30,0, 0,30,64, 70,0,0, 70,30,0, 70,30,64],
        "t":[0,2,1, 1,2,3, 0,4,4, 0,5,6, 7,9,8]})"));
    // Two walls facing each other across the diagonal, 10 units apart.
    register_custom_mesh("diag", parse_json(R"({"q":3,"w":1,
        "v":[-50,0,50, 50,0,-50, 50,20,-50, -50,20,50, -43,0,57, 57,0,-43, 57,20,-43, -43,20,57],
        "t":[0,2,1, 0,3,2, 4,5,6, 4,6,7]})"));
    const ShapeGeometry* mixed = find_shape_mesh("mixd");
    const ShapeGeometry* diagonal = find_shape_mesh("diag");
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(diagonal, nullptr);
    ShapeWallHit between;
    ASSERT_TRUE(shape_wall_contact(diagonal, Vec3{2, 5, 3}, between));
    EXPECT_NEAR(between.normal.x, between.normal.z, 1e-12);  // the middle of the two walls, as they face
    EXPECT_NEAR(between.point.x + between.point.z, 7, 1e-9);
    ShapeGeometry bare = *builtin_shape_geometry("rco0");
    bare.triangles.clear();
    ShapeGeometry bareRoad = *builtin_shape_geometry("road");
    bareRoad.triangles.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Vec3 odd[] = {{nan, 0, 0}, {0, nan, 0}, {inf, 0, 0}, {-inf, 10, 10}, {1e300, 0, 0}, {-5000, 0, 0}};
    const ShapeGeometry* geometries[] = {mixed, diagonal, &bare, &bareRoad};
    for (const ShapeGeometry* g : geometries) {
        for (const Vec3& p : seeded_points(*g, 7, 800)) {
            expect_plain_hits(g, "scene", p);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (const Vec3& p : odd) expect_plain_hits(g, "odd point", p);
    }
    use_mesh_registry(std::make_shared<MeshRegistry>());
}

}  // namespace
}  // namespace rivlox

// The nearest-triangle and wall queries read each triangle's record (its
// corner box and face, made once with the geometry) before its corners and
// score the cell's last winner first; for every point, whatever the scans
// remember, they must give the bits the plain scan from the corners gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "collision/builtin_shapes.hpp"
#include "collision/shape_hint.hpp"
#include "collision/shape_queries.hpp"
#include "collision/shape_scan_lists.hpp"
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

// A query point of a shape, as a lap recorded it.
struct RecordedPoint {
    const ShapeGeometry* g;
    std::string name;
    Vec3 p;
};

// The points of the mesh queries recorded from a lap of the stunt track, in
// the order the lap asked them.
std::vector<RecordedPoint> recorded_lap_points() {
    std::vector<RecordedPoint> points;
    std::ifstream file(YELK_SOURCE_DIR "/cpp/tests/collision/shape_query_inputs.txt");
    EXPECT_TRUE(file.good());
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string kind, name, x, y, z;
        EXPECT_TRUE(in >> kind >> name >> x >> y >> z) << line;
        const ShapeGeometry* g = builtin_shape_geometry(name.c_str());
        EXPECT_NE(g, nullptr) << line;
        if (!g) continue;
        points.push_back(RecordedPoint{
            g, name,
            Vec3{std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr), std::strtod(z.c_str(), nullptr)}});
    }
    return points;
}

TEST(ShapeScan, RecordedLapPointsGiveThePlainScansHits) {
    const std::vector<RecordedPoint> points = recorded_lap_points();
    int contacts = 0;
    for (const RecordedPoint& q : points) {
        ShapePointHit hit;
        int surface = 0;
        contacts += shape_contact_3d(q.g, q.p, hit, surface) == 2 ? 1 : 0;
        expect_plain_hits(q.g, q.name.c_str(), q.p);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(points.size(), 1000u);
    EXPECT_GT(contacts, int(points.size()) / 2);  // the lap's points meet the meshes, not only empty cells
}

// The cells of p in the contact and the wall index (null where it has none).
struct PointCells {
    const std::vector<std::int32_t>* contact;
    const std::vector<std::int32_t>* wall;
};
PointCells cells_of(const ShapeGeometry& g, const Vec3& p) {
    return PointCells{test::oracle_detail::cell_3d(g.index3d, p),
                      g.wallIndex.cells.empty() ? nullptr : test::oracle_detail::cell_3d(g.wallIndex, p)};
}

// The queries at p with the memory of its cells set to every position in
// them, one past the end, far past it, and to a slot taken by another cell.
void expect_plain_hits_whatever_is_remembered(const ShapeGeometry* g, const char* name, const Vec3& p) {
    const PointCells cells = cells_of(*g, p);
    std::size_t size = 0;
    if (cells.contact) size = std::max(size, cells.contact->size());
    if (cells.wall) size = std::max(size, cells.wall->size());
    std::vector<std::uint32_t> positions;
    for (std::uint32_t at = 0; at <= size; ++at) positions.push_back(at);
    positions.push_back(0xFFFFFFFFu);
    for (const std::uint32_t at : positions) {
        if (cells.contact) remember_shape_hint(cells.contact, at);
        if (cells.wall) remember_shape_hint(cells.wall, at);
        expect_plain_hits(g, name, p);
        if (::testing::Test::HasFatalFailure()) return;
    }
    static const std::vector<std::int32_t> elsewhere{0};
    if (cells.contact) shape_hint_slot(cells.contact) = ShapeHint{&elsewhere, 0};
    if (cells.wall) shape_hint_slot(cells.wall) = ShapeHint{&elsewhere, 0};
    expect_plain_hits(g, name, p);
}

TEST(ShapeScan, EveryRememberedPositionGivesThePlainScansHits) {
    const BuiltinShape* table = builtin_shape_table();
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        for (const Vec3& p : seeded_points(*g, 5000 + std::uint64_t(i), 120)) {
            expect_plain_hits_whatever_is_remembered(g, table[i].name, p);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    for (const RecordedPoint& q : recorded_lap_points()) {
        expect_plain_hits_whatever_is_remembered(q.g, q.name.c_str(), q.p);
        if (::testing::Test::HasFatalFailure()) return;
    }
    forget_shape_hints();
}

// The lap's points in other orders (backwards, shuffled, each after a point
// of another shape), so each query finds what different earlier ones left.
TEST(ShapeScan, RecordedLapPointsInAnyOrderGiveThePlainScansHits) {
    std::vector<RecordedPoint> points = recorded_lap_points();
    ASSERT_FALSE(points.empty());
    forget_shape_hints();
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        expect_plain_hits(it->g, it->name.c_str(), it->p);
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        Seeded r{seed};
        for (std::size_t k = points.size(); k > 1; --k) std::swap(points[k - 1], points[std::size_t(r.below(int(k)))]);
        for (const RecordedPoint& q : points) {
            expect_plain_hits(q.g, q.name.c_str(), q.p);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        const RecordedPoint& other = points[(k * 7919 + 13) % points.size()];
        expect_plain_hits(other.g, other.name.c_str(), other.p);
        expect_plain_hits(points[k].g, points[k].name.c_str(), points[k].p);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Two threads asking the lap's points at once, in opposite orders: each keeps
// its own memory and gets the plain hits. Then the same on fresh copies of
// the lap's shapes, whose near lists the two threads make as they ask.
TEST(ShapeScan, TwoThreadsAskingAtOnceGetThePlainScansHits) {
    const std::vector<RecordedPoint> points = recorded_lap_points();
    ASSERT_FALSE(points.empty());
    std::vector<const ShapeGeometry*> shapes;
    std::vector<std::unique_ptr<ShapeGeometry>> fresh;
    for (const RecordedPoint& q : points)
        if (std::find(shapes.begin(), shapes.end(), q.g) == shapes.end()) {
            shapes.push_back(q.g);
            fresh.push_back(std::make_unique<ShapeGeometry>(*q.g));
            fresh.back()->near3d = ShapeNearLists{};
            build_near_lists(*fresh.back(), fresh.back()->index3d, fresh.back()->near3d);
        }
    for (const bool copies : {false, true}) {
        SCOPED_TRACE(copies ? "fresh copies" : "the shapes");
        const auto shape_of = [&](const ShapeGeometry* g) {
            if (!copies) return g;
            const std::size_t k = std::size_t(std::find(shapes.begin(), shapes.end(), g) - shapes.begin());
            return static_cast<const ShapeGeometry*>(fresh[k].get());
        };
        int mismatches[2] = {0, 0};
        const auto ask = [&](int which) {
            for (std::size_t k = 0; k < points.size(); ++k) {
                const RecordedPoint& q = points[which == 0 ? k : points.size() - 1 - k];
                const ShapeGeometry* g = shape_of(q.g);
                ShapePointHit hit, plain;
                int surface = 0, plainSurface = 0;
                const int r = shape_contact_3d(g, q.p, hit, surface);
                if (r != test::plain_shape_contact_3d(g, q.p, plain, plainSurface) || surface != plainSurface ||
                    (r == 2 && !(same_bits(hit.point, plain.point) && same_bits(hit.normal, plain.normal))))
                    ++mismatches[which];
                ShapeWallHit wall, plainWall;
                const bool w = shape_wall_contact(g, q.p, wall);
                if (w != test::plain_shape_wall_contact(g, q.p, plainWall) ||
                    (w && !(same_bits(wall.point, plainWall.point) && same_bits(wall.normal, plainWall.normal))))
                    ++mismatches[which];
            }
        };
        std::thread first(ask, 0), second(ask, 1);
        first.join();
        second.join();
        EXPECT_EQ(mismatches[0], 0);
        EXPECT_EQ(mismatches[1], 0);
    }
}

// Triangles at exactly the same distance: the first in cell order wins,
// whichever of them the memory names. Two copies of a floor triangle with
// their own surfaces; two walls meeting at a corner, the point as far from
// each (their normals tell them apart).
// Points a hair's breadth inside and outside an edge of an upward face, by
// weights about the 1e-9 that the over-the-face test admits, a little above
// the face: the face must be kept or left as the plain scan does.
TEST(ShapeScan, PointsByTheEdgesOfUpwardFacesGiveThePlainScansHits) {
    const BuiltinShape* table = builtin_shape_table();
    const double weights[] = {-1e-6, -3e-9, -2e-9, -1.1e-9, -0.9e-9, -0.4e-9, 0.0, 0.5e-9, 1e-6};
    int upward = 0;
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        ASSERT_NE(g, nullptr);
        const std::int32_t step = std::max<std::int32_t>(1, g->triangleCount / 40);
        for (std::int32_t t = 0; t < g->triangleCount; t += step) {
            const Vec3 c[3] = {vertex(*g, g->indices[3 * t]), vertex(*g, g->indices[3 * t + 1]),
                               vertex(*g, g->indices[3 * t + 2])};
            const Vec3 u{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
            const Vec3 v{c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
            const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            if (!(n.y > 0.3 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z))) continue;
            ++upward;
            for (int k = 0; k < 3; ++k)
                for (const double w : weights) {
                    // Corner k at weight w, the other two sharing the rest.
                    double at[3] = {(1 - w) / 2, (1 - w) / 2, (1 - w) / 2};
                    at[k] = w;
                    const Vec3 p{at[0] * c[0].x + at[1] * c[1].x + at[2] * c[2].x,
                                 at[0] * c[0].y + at[1] * c[1].y + at[2] * c[2].y + 0.25,
                                 at[0] * c[0].z + at[1] * c[1].z + at[2] * c[2].z};
                    if (k == 1) forget_shape_hints();
                    expect_plain_hits(g, table[i].name, p);
                    if (::testing::Test::HasFatalFailure()) return;
                }
        }
    }
    EXPECT_GT(upward, 100);
}

TEST(ShapeScan, TiesGoToTheFirstTriangleInCellOrderWhateverIsRemembered) {
    auto registry = std::make_shared<MeshRegistry>();
    use_mesh_registry(registry);
    register_custom_mesh("twin", parse_json(R"({"q":3,"s":[7,9],
        "v":[0,0,0, 0,0,64, 64,0,0], "t":[0,1,2, 0,1,2]})"));
    register_custom_mesh("crnr", parse_json(R"({"q":3,"w":1,
        "v":[0,0,0, 0,20,0, 0,0,64, 64,0,0], "t":[0,1,2, 0,3,1]})"));
    const ShapeGeometry* twin = find_shape_mesh("twin");
    const ShapeGeometry* corner = find_shape_mesh("crnr");
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(corner, nullptr);
    const Vec3 over{10, 3, 10}, beside{-5, 5, -5};
    const std::vector<std::int32_t>* floorCell = cells_of(*twin, over).contact;
    const std::vector<std::int32_t>* wallCell = cells_of(*corner, beside).wall;
    ASSERT_TRUE(floorCell && floorCell->size() == 2);
    ASSERT_TRUE(wallCell && wallCell->size() == 2);
    for (const std::uint32_t at : {0u, 1u, 2u}) {
        SCOPED_TRACE(at);
        remember_shape_hint(floorCell, at);
        ShapePointHit hit;
        int surface = 0;
        ASSERT_EQ(shape_contact_3d(twin, over, hit, surface), 2);
        EXPECT_EQ(surface, 7);
        remember_shape_hint(wallCell, at);
        ShapeWallHit wall;
        ASSERT_TRUE(shape_wall_contact(corner, beside, wall));
        EXPECT_EQ(wall.distance, std::sqrt(50.0));
        EXPECT_EQ(std::fabs(wall.normal.x), 1);  // the wall in x = 0, the first of the two
        expect_plain_hits(twin, "twin", over);
        expect_plain_hits(corner, "crnr", beside);
    }
    use_mesh_registry(std::make_shared<MeshRegistry>());
}

// Points on and just past each bound of an index, beyond it by whole turns
// of the 32-bit cell count (which wrap back into it), and not numbers, each
// in one axis with the others amid the mesh: the cells the lookup finds must
// be the plain ones.
TEST(ShapeScan, PointsOnTheIndexBoundsAndWrappingFindThePlainCells) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double turn = 64 * 0x1p32;
    const BuiltinShape* table = builtin_shape_table();
    int found = 0;
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        for (const ShapeIndex* index : {&g->index3d, &g->wallIndex}) {
            if (index->cells.empty()) continue;
            const double lo[3] = {index->origin.x, index->origin.y, index->origin.z};
            const double n[3] = {double(index->nx), double(index->ny), double(index->nz)};
            for (int axis = 0; axis < 3; ++axis) {
                const double hi = lo[axis] + 64 * n[axis];
                const double values[] = {lo[axis],
                                         std::nextafter(lo[axis], -inf),
                                         hi,
                                         std::nextafter(hi, -inf),
                                         lo[axis] + turn + 32,
                                         lo[axis] - turn + 32,
                                         hi + turn - 32,
                                         nan,
                                         inf,
                                         -inf};
                for (const double v : values) {
                    double q[3];
                    for (int k = 0; k < 3; ++k) q[k] = lo[k] + 32 * n[k];
                    q[axis] = v;
                    const Vec3 p{q[0], q[1], q[2]};
                    if (test::oracle_detail::cell_3d(*index, p)) ++found;
                    expect_plain_hits(g, table[i].name, p);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
    EXPECT_GT(found, 0);
}

// Points all through the crowded cells, which the scan reads from the near
// list of the point's sub-cell first: inside each 16-unit block, on its
// lower corner and just below it (where the lookup's truncation decides the
// sub-cell on every other block), after a query elsewhere in the cell and with nothing
// remembered.
TEST(ShapeScan, PointsThroughoutCrowdedCellsGiveThePlainScansHits) {
    const BuiltinShape* table = builtin_shape_table();
    int crowded = 0;
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        Seeded r{9000 + std::uint64_t(i)};
        for (const ShapeIndex* crowdedIndex : {&g->index3d, &g->wallIndex}) {
            const ShapeIndex& index = *crowdedIndex;
            for (std::size_t c = 0; c < index.cells.size(); ++c) {
                if (index.cells[c].size() < 9 || r.below(4) != 0) continue;
                ++crowded;
                const std::size_t nx = std::size_t(index.nx), ny = std::size_t(index.ny);
                const double cx = index.origin.x + 64 * double(c % nx),
                             cy = index.origin.y + 64 * double((c / nx) % ny),
                             cz = index.origin.z + 64 * double(c / (nx * ny));
                for (int s = 0; s < 64; ++s) {
                    const double x = cx + 16 * (s & 3), y = cy + 16 * ((s >> 2) & 3), z = cz + 16 * (s >> 4);
                    const Vec3 points[] = {
                        {x + r.between(0, 16), y + r.between(0, 16), z + r.between(0, 16)},
                        {x, y, z},
                        {std::nextafter(x, -1e300), std::nextafter(y, -1e300), std::nextafter(z, -1e300)},
                        {x + 8, std::nextafter(y + 16, -1e300), z + 8}};
                    for (const Vec3& p : points) {
                        if (r.below(2) == 0) forget_shape_hints();
                        expect_plain_hits(g, table[i].name, p);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
                }
            }
        }
    }
    EXPECT_GT(crowded, 20);
}

// The near lists of every crowded cell of every shape hold exactly the plain
// lists: the same positions in the same order, with the same bounds; a copy
// of a geometry makes the same lists for itself, and two threads making a
// fresh geometry's lists at once both get them.
void expect_plain_near_lists(const ShapeGeometry& g, const char* name, int& listed) {
    for (std::size_t c = 0; c < g.index3d.cells.size(); ++c) {
        const std::vector<std::vector<test::PlainNearEntry>> plain = test::plain_near_lists(g, g.index3d, c);
        const ShapeCellLists* lists = g.near3d.cell(g, g.index3d, c);
        if (plain.empty()) {
            ASSERT_EQ(lists, nullptr) << name << " cell " << c;
            continue;
        }
        ASSERT_NE(lists, nullptr) << name << " cell " << c;
        ASSERT_EQ(lists->bounds.size(), lists->positions.size()) << name;
        ASSERT_EQ(lists->start[kNearSubCells], lists->positions.size()) << name;
        for (std::size_t s = 0; s < plain.size(); ++s) {
            const std::uint32_t begin = lists->start[s], end = lists->start[s + 1];
            ASSERT_EQ(end - begin, plain[s].size()) << name << " cell " << c << " sub-cell " << s;
            for (std::size_t k = 0; k < plain[s].size(); ++k) {
                ASSERT_EQ(lists->positions[begin + k], plain[s][k].at) << name << " cell " << c;
                ASSERT_TRUE(same_bits(lists->bounds[begin + k], plain[s][k].bound)) << name << " cell " << c;
            }
            listed += int(plain[s].size());
        }
    }
}

TEST(ShapeScan, NearListsOfEveryCellAreThePlainLists) {
    const BuiltinShape* table = builtin_shape_table();
    int listed = 0, made = 0, copiedBefore = 0, copiedAfter = 0;
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        expect_plain_near_lists(*g, table[i].name, listed);
        if (::testing::Test::HasFatalFailure()) return;
        // A geometry whose lists are still to be made, a copy of it before
        // any is made and one after all are: each holds the same lists.
        ShapeGeometry fresh = *g;
        fresh.near3d = ShapeNearLists{};
        build_near_lists(fresh, fresh.index3d, fresh.near3d);
        const ShapeGeometry before = fresh;
        expect_plain_near_lists(fresh, table[i].name, made);
        const ShapeGeometry after = fresh;
        expect_plain_near_lists(before, table[i].name, copiedBefore);
        expect_plain_near_lists(after, table[i].name, copiedAfter);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(listed, 1000);
    EXPECT_EQ(made, listed);
    EXPECT_EQ(copiedBefore, listed);
    EXPECT_EQ(copiedAfter, listed);
}

// A point in a sub-cell, on its faces and corners included, lies no nearer
// to the box of any entry of the sub-cell's list than the entry's bound, as
// the box cull sums the distance: the scan may stop at the first bound
// beyond its reach.
TEST(ShapeScan, NoPointOfASubCellLiesNearerToAListedBoxThanItsBound) {
    const BuiltinShape* table = builtin_shape_table();
    int checked = 0;
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const ShapeGeometry* g = builtin_shape_geometry(table[i].name);
        const ShapeIndex& index = g->index3d;
        Seeded r{12000 + std::uint64_t(i)};
        for (std::size_t c = 0; c < index.cells.size(); ++c) {
            const ShapeCellLists* lists = g->near3d.cell(*g, index, c);
            if (!lists || r.below(3) != 0) continue;
            const std::size_t nx = std::size_t(index.nx), ny = std::size_t(index.ny);
            const double from[3] = {index.origin.x + 64 * double(c % nx), index.origin.y + 64 * double((c / nx) % ny),
                                    index.origin.z + 64 * double(c / (nx * ny))};
            for (int s = 0; s < 8; ++s) {
                double lo[3], hi[3];
                for (int axis = 0; axis < 3; ++axis) {
                    lo[axis] = from[axis] + 32 * double((s >> axis) & 1);
                    hi[axis] = lo[axis] + 32;
                }
                std::vector<Vec3> points;
                for (int corner = 0; corner < 8; ++corner)
                    points.push_back(
                        Vec3{corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
                for (int k = 0; k < 24; ++k) {
                    double q[3];
                    for (int axis = 0; axis < 3; ++axis) q[axis] = r.between(lo[axis], hi[axis]);
                    q[k % 3] = k % 2 ? lo[k % 3] : hi[k % 3];  // on a face
                    points.push_back(Vec3{q[0], q[1], q[2]});
                    points.push_back(Vec3{r.between(lo[0], hi[0]), r.between(lo[1], hi[1]), r.between(lo[2], hi[2])});
                }
                for (std::uint32_t e = lists->start[s]; e < lists->start[s + 1]; ++e) {
                    const std::int32_t t = index.cells[c][lists->positions[e]];
                    for (const Vec3& p : points) {
                        ASSERT_LE(lists->bounds[e], test::plain_box_distance2(*g, t, p))
                            << table[i].name << " cell " << c << " " << text(p);
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

// Meshes of a scene: triangles without area amid others (one a segment
// nearer to the points over it than the floor below), open edges, a wall
// pair upright and one leaning, corner normals missing; and a geometry whose records were never made
// (the queries then make each from its corners). Points off every cell and
// not numbers at all give the plain results too, and the points by the
// segment do whatever the memory names first.
TEST(ShapeScan, SceneMeshesAndAGeometryWithoutRecordsGiveThePlainScansHits) {
    auto registry = std::make_shared<MeshRegistry>();
    use_mesh_registry(registry);
    register_custom_mesh("mixd", parse_json(R"({"q":3,"w":1,"s":[1,2,3,4,5,6],
        "v":[0,0,0, 64,0,0, 0,0,64, 64,8,64, 32,0,32, 0,30,0, 0,30,64, 70,0,0, 70,30,0, 70,30,64, 10,5,10, 20,5,20],
        "t":[0,2,1, 1,2,3, 0,4,4, 0,5,6, 7,9,8, 10,11,11]})"));
    // Two walls facing each other across the diagonal, 10 units apart.
    register_custom_mesh("diag", parse_json(R"({"q":3,"w":1,
        "v":[-50,0,50, 50,0,-50, 50,20,-50, -50,20,50, -43,0,57, 57,0,-43, 57,20,-43, -43,20,57],
        "t":[0,2,1, 0,3,2, 4,5,6, 4,6,7]})"));
    // Two leaning walls facing each other, not parallel: the middle of their
    // normals weighs the facing one by the length of its normal's x and z.
    register_custom_mesh("lean", parse_json(R"({"q":3,"w":1,
        "v":[0,0,-50, 0,0,50, 2,20,50, 2,20,-50, 12,0,50, 8,0,-50, 6,20,-50, 10,20,50],
        "t":[0,1,2, 0,2,3, 4,5,6, 4,6,7]})"));
    // An upright wall and one turned 135 degrees to face it: their normals'
    // x and z meet at -0.71, between the facing limit and head-on.
    register_custom_mesh("wedg", parse_json(R"({"q":3,"w":1,
        "v":[0,0,-50, 0,0,50, 0,20,50, 0,20,-50, 30,0,-20, 2,0,8, 2,20,8, 30,20,-20],
        "t":[0,1,2, 0,2,3, 4,6,5, 4,7,6]})"));
    // A comb of 40 upright walls 1.5 units apart, turned every other one and
    // a little askew: 80 wall triangles in each cell, and a facing wall
    // within reach of each, nearer ones after farther ones.
    std::string comb = R"({"q":3,"w":1,"v":[)", combTriangles;
    for (int k = 0; k < 40; ++k) {
        const double x = 1.5 * k, skew = 0.05 * (k % 3);
        char quad[256];
        std::snprintf(quad, sizeof quad, "%s%g,0,0, %g,0,30, %g,20,30, %g,20,0", k ? ", " : "", x, x + skew, x + skew,
                      x);
        comb += quad;
        const int v = 4 * k;
        std::snprintf(quad, sizeof quad, "%s%d,%d,%d, %d,%d,%d", k ? ", " : "", v, k % 2 ? v + 2 : v + 1,
                      k % 2 ? v + 1 : v + 2, v, k % 2 ? v + 3 : v + 2, k % 2 ? v + 2 : v + 3);
        combTriangles += quad;
    }
    register_custom_mesh("comb", parse_json(comb + R"(], "t":[)" + combTriangles + "]}"));
    const ShapeGeometry* mixed = find_shape_mesh("mixd");
    const ShapeGeometry* diagonal = find_shape_mesh("diag");
    const ShapeGeometry* leaning = find_shape_mesh("lean");
    const ShapeGeometry* combed = find_shape_mesh("comb");
    const ShapeGeometry* wedged = find_shape_mesh("wedg");
    ASSERT_NE(combed, nullptr);
    ASSERT_FALSE(combed->wallIndex.cells.empty());
    EXPECT_EQ(combed->wallIndex.cells[0].size(), 80u);
    ASSERT_NE(leaning, nullptr);
    ShapeWallHit facing;
    ASSERT_TRUE(shape_wall_contact(leaning, Vec3{4, 8, 3}, facing));
    EXPECT_LT(facing.normal.x, -0.9);
    EXPECT_NE(facing.normal.z, 0);  // turned by the facing wall
    expect_plain_hits(leaning, "lean", Vec3{4, 8, 3});
    ASSERT_NE(wedged, nullptr);
    ASSERT_TRUE(shape_wall_contact(wedged, Vec3{3, 8, 0}, facing));
    EXPECT_LT(facing.normal.x, -0.9);
    EXPECT_LT(facing.normal.z, -0.3);  // turned by the wall at an angle
    expect_plain_hits(wedged, "wedg", Vec3{3, 8, 0});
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
    const ShapeGeometry* geometries[] = {mixed, diagonal, leaning, wedged, combed, &bare, &bareRoad};
    for (const ShapeGeometry* g : geometries) {
        for (const Vec3& p : seeded_points(*g, 7, 800)) {
            expect_plain_hits(g, "scene", p);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (const Vec3& p : odd) expect_plain_hits(g, "odd point", p);
    }
    ShapeGeometry bareMixed = *mixed;
    bareMixed.triangles.clear();
    for (const ShapeGeometry* g : {mixed, static_cast<const ShapeGeometry*>(&bareMixed)})
        for (const Vec3& p : {Vec3{15, 6, 15}, Vec3{12, 5.5, 11}, Vec3{20, 5, 20}}) {
            expect_plain_hits_whatever_is_remembered(g, "by the segment", p);
            if (::testing::Test::HasFatalFailure()) return;
        }
    ShapePointHit floor;
    int surface = 0;
    ASSERT_EQ(shape_contact_3d(mixed, Vec3{15, 6, 15}, floor, surface), 2);
    EXPECT_EQ(surface, 1);  // the floor, not the nearer segment
    use_mesh_registry(std::make_shared<MeshRegistry>());
}

}  // namespace
}  // namespace rivlox

// The built-in element shapes as meshes: every shape is a sound mesh of its
// tile, and the curved road elements lie on the closed forms of the exact
// element surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "classic/exact_element.hpp"
#include "classic_track_fixture.hpp"
#include "collision/builtin_shape_forms.hpp"
#include "collision/builtin_shapes.hpp"
#include "collision/shape_queries.hpp"

namespace rivlox {
namespace {

using builtin_mesh::FormKind;
using builtin_mesh::shape_form;

constexpr double kPi = 3.141592653589793;

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 add(Vec3 a, Vec3 b, double k = 1) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double len(Vec3 a) { return std::sqrt(dot(a, a)); }

struct Tri {
    Vec3 p[3];
    Vec3 n[3];
    Vec3 face;  // unit, from the winding
    Vec3 centre;
};

std::vector<Tri> triangles(const BuiltinShape& s) {
    std::vector<Tri> out;
    for (int t = 0; t < s.triangleCount; ++t) {
        Tri r{};
        for (int k = 0; k < 3; ++k) {
            const double* v = s.vertices + 3 * s.indices[3 * t + k];
            const double* n = s.cornerNormals + 9 * t + 3 * k;
            r.p[k] = {v[0], v[1], v[2]};
            r.n[k] = {n[0], n[1], n[2]};
        }
        const Vec3 f = cross(sub(r.p[1], r.p[0]), sub(r.p[2], r.p[0]));
        r.face = {f.x / len(f), f.y / len(f), f.z / len(f)};
        r.centre = {(r.p[0].x + r.p[1].x + r.p[2].x) / 3, (r.p[0].y + r.p[1].y + r.p[2].y) / 3,
                    (r.p[0].z + r.p[1].z + r.p[2].z) / 3};
        out.push_back(r);
    }
    return out;
}

// A point on the inner side of an Inside shape's surface near triangle
// centre c: the axis of its loop, pipe or vault, or the middle of its road.
Vec3 inner_point(const std::string& name, Vec3 c) {
    if (name == "loop" || name == "zloo" || name == "loo1") return {c.x, 524, 0};
    if (name == "tunn" || name == "ztun") return {0, 0, c.z};
    if (name == "tun2") return {0, 100, c.z};
    if (name == "vcor" || name == "zvco") return {-512, c.y, -512};
    if (name == "lco0" || name == "zlco" || name == "rco0" || name == "zrco") {
        const double r = std::hypot(c.x, c.z);
        return {c.x * 512 / r, c.y, c.z * 512 / r};
    }
    return {0, 119.5, c.z};  // half-pipes and tubes
}

using Edge = std::tuple<double, double, double, double, double, double>;
Edge edge(Vec3 a, Vec3 b) { return {a.x, a.y, a.z, b.x, b.y, b.z}; }

TEST(BuiltinShapeForms, EveryShapeIsASoundMeshOfItsTile) {
    const BuiltinShape* table = builtin_shape_table();
    for (int i = 0; i < kBuiltinShapeCount; ++i) {
        const BuiltinShape& s = table[i];
        const std::string name = s.name;
        SCOPED_TRACE(name);
        const builtin_mesh::ShapeForm* form = shape_form(s.name);
        ASSERT_NE(form, nullptr);
        ASSERT_GT(s.triangleCount, 0);
        ASSERT_GT(s.vertexCount, 2);
        for (int k = 0; k < 3 * s.triangleCount; ++k) {
            ASSERT_GE(s.indices[k], 0);
            ASSERT_LT(s.indices[k], s.vertexCount);
        }
        // Within the element's tile (or 2 x 2 block), between the lake's
        // bottom and the loop's top.
        for (int v = 0; v < s.vertexCount; ++v) {
            EXPECT_LE(std::fabs(s.vertices[3 * v]), form->halfSpan);
            EXPECT_LE(std::fabs(s.vertices[3 * v + 2]), form->halfSpan);
            EXPECT_GE(s.vertices[3 * v + 1], -32);
            EXPECT_LE(s.vertices[3 * v + 1], 1024);
        }
        std::map<Edge, int> edges;
        double volume = 0;
        int bad = 0;
        for (const Tri& t : triangles(s)) {
            for (int k = 0; k < 3; ++k) {
                // Unit corner normals on the side the winding faces.
                EXPECT_NEAR(len(t.n[k]), 1.0, 1e-12);
                if (dot(t.n[k], t.face) < 0.9) ++bad;
            }
            const bool floor = t.face.y > 0.5;
            switch (form->kind) {
                case FormKind::Ground: bad += t.face.y > 0 ? 0 : 1; break;
                case FormKind::Inside:
                    bad += floor || dot(t.face, sub(inner_point(name, t.centre), t.centre)) > 0 ? 0 : 1;
                    break;
                case FormKind::Mixed:
                    // The road sheet at y = 0 is open; the solids on it are closed.
                    if (floor && t.p[0].y == 0 && t.p[1].y == 0 && t.p[2].y == 0) continue;
                    [[fallthrough]];
                case FormKind::Solid:
                    for (int k = 0; k < 3; ++k) ++edges[edge(t.p[k], t.p[(k + 1) % 3])];
                    volume += dot(t.p[0], cross(t.p[1], t.p[2])) / 6;
                    break;
            }
        }
        EXPECT_EQ(bad, 0);
        if (form->kind == FormKind::Solid || form->kind == FormKind::Mixed) {
            // Closed: every directed edge is met once the other way round.
            int open = 0;
            for (const auto& [e, count] : edges) {
                const auto& [ax, ay, az, bx, by, bz] = e;
                const auto back = edges.find(Edge{bx, by, bz, ax, ay, az});
                if (count != 1 || back == edges.end() || back->second != 1) ++open;
            }
            EXPECT_EQ(open, 0);
            EXPECT_GT(volume, 0);  // normals outwards
        }
    }
}

// The mesh near a point of the closed form: its contact from 2 units off the
// surface on the driven side (a wheel's point resting on it) lies on the
// closed form's plane there, with the same normal.
struct Agreement {
    double worstDistance = 0;
    double worstCosine = 1;
    int points = 0;
};

constexpr double kDistanceTolerance = 1.5;  // the record's point is rounded to whole units
constexpr double kCosineTolerance = 0.998;  // about 3.6 degrees

std::unique_ptr<World> closed_form_world() {
    PhysConfig config;
    config.exactAll = true;
    config.coll = 0;  // the closed forms, never a mesh
    auto world = test::track_world(config);
    for (int id = 0; id < 540; ++id) test::set_flat_record(world->memory, id, 0);
    test::put(world->memory, ds::kTileCentreX, 5 * 1024 + 512);
    test::put(world->memory, ds::kTileCentreZ, 5 * 1024 + 512);
    test::put(world->memory, ds::kGroundHeight, 0);
    return world;
}

double record(const World& w, int id, int byte) {
    return lin_sword(w.memory, test::kElementRecordsLinear + 34u * std::uint32_t(id) + std::uint32_t(byte));
}

void agree(const char* name, int id, Vec3 L, Agreement& a) {
    auto world = closed_form_world();
    const Vec3 p{5 * 1024 + 512 + L.x, L.y, 5 * 1024 + 512 + L.z};
    ASSERT_TRUE(exact_element_surface(*world, id, p)) << name << " " << id;
    const Vec3 P{record(*world, id, 4), record(*world, id, 6), record(*world, id, 8)};
    const Vec3 N{record(*world, id, 10) / 8192, record(*world, id, 12) / 8192, record(*world, id, 14) / 8192};
    ShapePointHit hit;
    int surface = 0;
    ASSERT_EQ(shape_contact_3d(builtin_shape_geometry(name), add(P, N, 2), hit, surface), 2)
        << name << " at " << P.x << " " << P.y << " " << P.z;
    const double d = std::fabs(dot(sub(hit.point, P), N)) / len(N);
    const double c = dot(hit.normal, N) / len(N);
    EXPECT_LE(d, kDistanceTolerance) << name << " at " << P.x << " " << P.y << " " << P.z;
    EXPECT_GE(c, kCosineTolerance) << name << " at " << P.x << " " << P.y << " " << P.z;
    a.worstDistance = std::max(a.worstDistance, d);
    a.worstCosine = std::min(a.worstCosine, c);
    ++a.points;
}

TEST(BuiltinShapeForms, CurvedShapesLieOnTheExactElementSurfaces) {
    struct Case {
        std::vector<const char*> names;
        std::function<void(const std::function<void(int, Vec3)>&)> lattice;  // (id, element-local point)
    };
    const Case cases[] = {
        // Loops: both halves round from 33 degrees to the top; the closed
        // form holds the 30-degree plane below that, where the lanes begin.
        {{"loop", "zloo", "loo1"},
         [](const auto& at) {
             for (int deg = 33; deg <= 177; deg += 8)
                 for (const int s : {1, -1}) {
                     const double a = deg * kPi / 180;
                     at(s > 0 ? 184 : 208, Vec3{0, 524 - 300 * std::cos(a), s * 300 * std::sin(a)});
                 }
         }},
        // Half-pipes and tubes: points 60 from the axis all round what each covers.
        {{"hpip", "zhpi"},
         [](const auto& at) {
             for (int deg = -84; deg <= 84; deg += 12)
                 for (const double z : {-450.0, 0.0, 450.0})
                     at(228, Vec3{60 * std::sin(deg * kPi / 180), 119.5 - 60 * std::cos(deg * kPi / 180), z});
         }},
        {{"pipe", "zpip"},
         [](const auto& at) {
             for (int deg = -170; deg <= 170; deg += 17)
                 for (const double z : {-450.0, 0.0, 450.0})
                     at(228, Vec3{60 * std::sin(deg * kPi / 180), 119.5 - 60 * std::cos(deg * kPi / 180), z});
         }},
        {{"spip", "zspi"},
         [](const auto& at) {
             for (int deg = -18; deg <= 18; deg += 6)
                 for (const double z : {-450.0, 0.0, 450.0})
                     at(228, Vec3{60 * std::sin(deg * kPi / 180), 119.5 - 60 * std::cos(deg * kPi / 180), z});
         }},
        // The banked turn across its width and round its quarter.
        {{"btur", "zbtu"},
         [](const auto& at) {
             for (const double r : {1420.0, 1480.0, 1536.0, 1600.0, 1650.0})
                 for (int deg = 2; deg <= 88; deg += 6)
                     at(28, Vec3{r * std::cos(deg * kPi / 180) - 1024, 200, r * std::sin(deg * kPi / 180) - 1024});
         }},
        // Banks, left and right, flat, rising and fully tilted.
        {{"lban", "zlba"},
         [](const auto& at) {
             for (const double x : {-110.0, -40.0, 40.0, 110.0})
                 for (double z = -500; z <= 500; z += 50) at(100, Vec3{x, 150, z});
         }},
        {{"rban"},
         [](const auto& at) {
             for (const double x : {-110.0, -40.0, 40.0, 110.0})
                 for (double z = -500; z <= 500; z += 50) at(140, Vec3{x, 150, z});
         }},
        // Spirals: each point asks the element of its 15-degree sector.
        {{"lco0", "zlco"},
         [](const auto& at) {
             for (const double r : {420.0, 512.0, 600.0})
                 for (int deg = 4; deg <= 356; deg += 8)
                     at(320 + 4 * (deg / 15), Vec3{-r * std::cos(deg * kPi / 180), 0, r * std::sin(deg * kPi / 180)});
         }},
        {{"rco0", "zrco"},
         [](const auto& at) {
             for (const double r : {420.0, 512.0, 600.0})
                 for (int deg = 4; deg <= 356; deg += 8)
                     at(424 + 4 * (deg / 15), Vec3{r * std::cos(deg * kPi / 180), 0, r * std::sin(deg * kPi / 180)});
         }},
    };
    for (const Case& k : cases)
        for (const char* name : k.names) {
            Agreement a;
            k.lattice([&](int id, Vec3 L) { agree(name, id, L, a); });
            EXPECT_GT(a.points, 20) << name;
            RecordProperty(std::string(name) + "_worst_distance", std::to_string(a.worstDistance));
        }
}

// A point riding a shape: each step it rests 2 units off the contact the
// mesh gives and moves 6 units on along the surface, and `steer` moves it
// across the road and turns its heading as a driver keeps to a lane. Records the lowest up component of the normal met
// and fails when the mesh loses the point (no contact, or a contact further than a step away: a gap or a step in the
// road).
struct Ride {
    Vec3 p, n;
    double lowestUp = 1;
    int steps = 0;
};

Vec3 unit(Vec3 a) { return {a.x / len(a), a.y / len(a), a.z / len(a)}; }

void ride(const char* name, Ride& r, Vec3 forward, const std::function<bool(const Ride&)>& done,
          const std::function<void(Ride&, Vec3&)>& steer) {
    const ShapeGeometry* g = builtin_shape_geometry(name);
    for (r.steps = 0; r.steps < 2000 && !done(r); ++r.steps) {
        ShapePointHit hit;
        int surface = 0;
        ASSERT_EQ(shape_contact_3d(g, r.p, hit, surface), 2)
            << name << " lost at step " << r.steps << " at " << r.p.x << " " << r.p.y << " " << r.p.z;
        ASSERT_LT(len(sub(hit.point, r.p)), 6.0)
            << name << " gap at step " << r.steps << " from " << r.p.x << " " << r.p.y << " " << r.p.z << " to "
            << hit.point.x << " " << hit.point.y << " " << hit.point.z;
        r.n = hit.normal;
        r.lowestUp = std::min(r.lowestUp, r.n.y);
        forward = unit(add(forward, r.n, -dot(forward, r.n)));
        r.p = add(add(hit.point, r.n, 2), forward, 6);
        steer(r, forward);
    }
}

TEST(BuiltinShapeForms, APointRidesTheLoopAndTheSpiralWithoutFallingThrough) {
    for (const char* name : {"loop", "zloo"}) {
        // In on the entry lane, round the ring upside down, out on the exit lane.
        Ride r{{-120, 2, -500}, {0, 1, 0}};
        // The driver keeps to the entry lane's middle until the ring, then
        // moves over by a unit a step at most to the exit lane's middle.
        ride(
            name, r, {0, 0, 1}, [](const Ride& k) { return k.lowestUp < -0.99 && k.p.z > 500; },
            [](Ride& k, Vec3&) {
                if (k.p.y > 150 || k.lowestUp < 0.9) k.p.x = std::min(120.0, k.p.x + 1);
            });
        EXPECT_LT(r.lowestUp, -0.99) << name;
        EXPECT_GT(r.p.z, 500) << name;
        EXPECT_NEAR(r.p.y, 2, 0.5) << name;  // back on the road, wheels down
        EXPECT_GT(r.n.y, 0.999) << name;
        EXPECT_GT(r.p.x, -1) << name;  // on the exit lane, beside the entry
    }
    for (const char* name : {"lco0", "rco0"}) {
        // Up the whole turn of the ramp to the spiral's top.
        const double s = name[0] == 'r' ? 1 : -1;
        Ride r{{s * 512, 4, 20}, {0, 1, 0}};
        // The driver keeps to the ramp's middle, 512 from the axis.
        ride(
            name, r, {0, 0, 1}, [](const Ride& k) { return k.p.y > 440; },
            [s](Ride& k, Vec3& forward) {
                const double R = std::hypot(k.p.x, k.p.z), to = std::clamp(512 - R, -2.0, 2.0);
                k.p.x *= (R + to) / R, k.p.z *= (R + to) / R;
                forward = s > 0 ? Vec3{-k.p.z, 0, k.p.x} : Vec3{k.p.z, 0, -k.p.x};
            });
        EXPECT_GT(r.p.y, 440) << name;
        EXPECT_GT(r.steps, 400) << name;  // round the turn, not across it
        EXPECT_GT(r.lowestUp, 0.9) << name;
    }
    {
        // Across the half-pipe: down one side and up the other.
        Ride r{{-110, 90, 0}, {0, 1, 0}};
        ride(
            "hpip", r, {1, -1, 0}, [](const Ride& k) { return k.p.x > 110; }, [](Ride&, Vec3&) {});
        EXPECT_GT(r.p.x, 110);
        EXPECT_GT(r.p.y, 80);
    }
}

TEST(BuiltinShapeForms, SpiralWallsFaceTheRamp) {
    for (const char* name : {"lco0", "rco0"}) {
        const double s = std::string(name) == "lco0" ? -1 : 1;
        // 10 inside the outer wall at 90 degrees, 10 above the ramp there.
        const double h = 90.0 * 19 / 15;
        ShapeWallHit out;
        ASSERT_TRUE(shape_wall_contact(name, Vec3{0, h + 10, 622}, out)) << name;
        EXPECT_NEAR(out.distance, 10, 0.5) << name;
        EXPECT_LT(out.normal.z, -0.99) << name;  // facing the axis
        ASSERT_TRUE(shape_wall_contact(
            name, Vec3{s * 402 * std::cos(0.3), 0.3 * 180 / kPi * 19 / 15 + 10, 402 * std::sin(0.3)}, out))
            << name;
        EXPECT_GT(out.normal.x * s * std::cos(0.3) + out.normal.z * std::sin(0.3), 0.99) << name;  // facing out
    }
}

}  // namespace
}  // namespace rivlox

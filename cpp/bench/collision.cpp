// Cost of the contact queries: a wheel cylinder against a track collider of
// 10,000 triangles (one tile of rolling ground), and GJK/EPA on pairs of
// hulls beside libccd on the same pairs.
//
// The collider is a 1024 x 1024 tile of 50 x 100 quads (two triangles each)
// over gentle bumps, cells of 32 and seams on the tile border, as a custom
// piece's collider is built. Wheels of the classic size (radius 8, width 6,
// margin 0.9) stand on it at random places, pressed in by 0.3, with their
// axles at random headings; reach 13 as for a wheel probe, 2 as for a body
// corner probe.
//
// Built-in element shapes: the point contact through the shape's 3D cell
// grid, as the exact element surfaces ask it for a wheel point, at points 2
// units off the shape on the side its triangles face (above each triangle's
// centre, in triangle order), for the flat road tile and the biggest curved
// and solid shapes.
//
// Hull pairs: 12 points each, about unit size, from the same seeded generator
// as the agreement tests, split into pairs whose cores are apart and pairs
// whose cores intersect. libccd 2.1 has no distance query: beside our
// distance (which gives the gap, normal and witnesses) it runs its GJK
// intersection test, a yes or no; for intersecting cores both run GJK then
// EPA, and libccd's MPR penetration is shown too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "collision/builtin_shapes.hpp"
#include "collision/convex_contact.hpp"
#include "collision/gjk.hpp"
#include "collision/shape.hpp"
#include "collision/shape_queries.hpp"
#include "collision/track_collider.hpp"
#include "collision/track_contacts.hpp"
#include "rivlox/det_math.hpp"
#include "support/ccd_shapes.hpp"
#include "support/random_shapes.hpp"

namespace {

using namespace rivlox;

constexpr double kTile = 1024.0;
constexpr int kColumns = 50, kRows = 100;

double ground(double x, double z) { return 6.0 * det_sin(x * 0.011) * det_cos(z * 0.007) + 0.004 * x; }

TrackCollider& tile_collider() {
    static TrackCollider collider = [] {
        std::vector<MeshTriangle> t;
        const double dx = kTile / kColumns, dz = kTile / kRows;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const double x0 = i * dx, x1 = x0 + dx, z0 = j * dz, z1 = z0 + dz;
                const Vec3 a{x0, ground(x0, z0), z0}, b{x0, ground(x0, z1), z1}, c{x1, ground(x1, z1), z1},
                    d{x1, ground(x1, z0), z0};
                t.push_back(MeshTriangle{a, b, c, 1});
                t.push_back(MeshTriangle{a, c, d, 1});
            }
        const Vec3 centre{kTile / 2, 0, kTile / 2};
        return TrackCollider(t, 32.0, [centre](const Vec3& p, const Vec3& q) {
            const double e = kTile / 2 - 1e-6;
            return (std::fabs(p.x - centre.x) >= e && std::fabs(q.x - centre.x) >= e) ||
                   (std::fabs(p.z - centre.z) >= e && std::fabs(q.z - centre.z) >= e);
        });
    }();
    return collider;
}

std::vector<Shape> wheels() {
    shape_test::Random r(99);
    std::vector<Shape> w;
    for (int i = 0; i < 1024; ++i) {
        const double x = r.uniform(40, kTile - 40), z = r.uniform(40, kTile - 40),
                     heading = r.uniform(0, 6.283185307179586);
        w.push_back(
            make_cylinder(Vec3{x, ground(x, z) + 7.7, z}, Vec3{det_cos(heading), 0, det_sin(heading)}, 8, 6, 0.9));
    }
    return w;
}

void BM_WheelAgainst10000Triangles(benchmark::State& state) {
    const TrackCollider& c = tile_collider();
    const std::vector<Shape> w = wheels();
    const double reach = double(state.range(0));
    std::vector<TrackContact> out;
    std::size_t i = 0, contacts = 0;
    for (auto _ : state) {
        track_contacts(out, c, w[i], reach);
        contacts += out.size();
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) & 1023;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = double(c.count);
    state.counters["contacts/query"] = double(contacts) / double(state.iterations());
}
BENCHMARK(BM_WheelAgainst10000Triangles)->Arg(13)->Arg(2);

void BM_BuiltinShapeContact(benchmark::State& state, const char* name) {
    const ShapeGeometry* g = builtin_shape_geometry(name);
    std::vector<Vec3> points;
    for (int t = 0; t < g->triangleCount; ++t) {
        const double* a = g->vertices + 3 * g->indices[3 * t];
        const double* b = g->vertices + 3 * g->indices[3 * t + 1];
        const double* c = g->vertices + 3 * g->indices[3 * t + 2];
        const Vec3 e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = Vec3{n.x / l, n.y / l, n.z / l};
        points.push_back(Vec3{(a[0] + b[0] + c[0]) / 3 + 2 * n.x, (a[1] + b[1] + c[1]) / 3 + 2 * n.y,
                              (a[2] + b[2] + c[2]) / 3 + 2 * n.z});
    }
    ShapePointHit hit;
    int surface = 0;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += shape_contact_3d(g, points[i], hit, surface) == 2 ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % points.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = double(g->triangleCount);
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, road, "road");
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, loop, "loop");
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, lco0, "lco0");
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, pipe, "pipe");
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, btur, "btur");
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, spip, "spip");
BENCHMARK_CAPTURE(BM_BuiltinShapeContact, gass, "gass");

struct HullPairs {
    std::vector<shape_test::ShapePair> apart, inside;
};

const HullPairs& hull_pairs() {
    static const HullPairs pairs = [] {
        HullPairs p;
        shape_test::Random r(4242);
        while (p.apart.size() < 512 || p.inside.size() < 512) {
            const Vec3 ca{r.uniform(-1, 1), r.uniform(-1, 1), r.uniform(-1, 1)};
            const Vec3 off = r.direction();
            const double d = r.uniform(0.0, 3.0);
            shape_test::ShapePair pair{
                shape_test::random_hull(r, ca, 12, 0.05),
                shape_test::random_hull(r, Vec3{ca.x + off.x * d, ca.y + off.y * d, ca.z + off.z * d}, 12, 0.05)};
            std::vector<shape_test::ShapePair>& into = gjk_distance(pair.a, pair.b).separated ? p.apart : p.inside;
            if (into.size() < 512) into.push_back(std::move(pair));
        }
        return p;
    }();
    return pairs;
}

template <class Query>
void over_pairs(benchmark::State& state, const std::vector<shape_test::ShapePair>& pairs, Query query) {
    std::size_t i = 0;
    for (auto _ : state) {
        query(pairs[i]);
        i = (i + 1) & 511;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HullsApart_ConvexContact(benchmark::State& s) {
    over_pairs(s, hull_pairs().apart,
               [](const shape_test::ShapePair& p) { benchmark::DoNotOptimize(convex_contact(p.a, p.b)); });
}
void BM_HullsApart_LibccdGjkIntersect(benchmark::State& s) {
    const ccd_t ccd = shape_test::ccd_settings();
    over_pairs(s, hull_pairs().apart, [&](const shape_test::ShapePair& p) {
        const shape_test::CcdBody a{&p.a, 0.0}, b{&p.b, 0.0};
        benchmark::DoNotOptimize(ccdGJKIntersect(&a, &b, &ccd));
    });
}
void BM_HullsInside_ConvexContact(benchmark::State& s) {
    over_pairs(s, hull_pairs().inside,
               [](const shape_test::ShapePair& p) { benchmark::DoNotOptimize(convex_contact(p.a, p.b)); });
}
void BM_HullsInside_LibccdGjkPenetration(benchmark::State& s) {
    const ccd_t ccd = shape_test::ccd_settings();  // EPA to 1e-7 in distance, like ours on unit sizes
    over_pairs(s, hull_pairs().inside, [&](const shape_test::ShapePair& p) {
        benchmark::DoNotOptimize(shape_test::ccd_penetration(ccd, p.a, 0.0, p.b));
    });
}
void BM_HullsInside_LibccdMprPenetration(benchmark::State& s) {
    const ccd_t ccd = shape_test::ccd_settings();
    over_pairs(s, hull_pairs().inside, [&](const shape_test::ShapePair& p) {
        const shape_test::CcdBody a{&p.a, 0.0}, b{&p.b, 0.0};
        ccd_real_t depth;
        ccd_vec3_t dir, pos;
        benchmark::DoNotOptimize(ccdMPRPenetration(&a, &b, &ccd, &depth, &dir, &pos));
    });
}
BENCHMARK(BM_HullsApart_ConvexContact);
BENCHMARK(BM_HullsApart_LibccdGjkIntersect);
BENCHMARK(BM_HullsInside_ConvexContact);
BENCHMARK(BM_HullsInside_LibccdGjkPenetration);
BENCHMARK(BM_HullsInside_LibccdMprPenetration);

}  // namespace

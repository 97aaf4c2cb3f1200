// Fuzz target of the collision code: hostile collider and shape data (NaN,
// infinities, huge and tiny values, degenerate and duplicate points, vertex
// indices outside the mesh) through the collider and floor-grid builders and
// the contact queries. Besides memory safety it checks what the code
// promises on any input: contact indices name a triangle, solid or curved
// surface that exists, the contacts come out in their order, every grid cell
// lists only triangles the mesh has, and the rough contact's normal is a unit
// vector.
//
// Input: a stream of records. A number is one tag byte: below 0xF0 a small
// value (tag - 120) / 8, 0xF0..0xF7 one of eight special values, 0xF8 the
// next eight bytes as a raw double, 0xF9..0xFF the number read before last
// (which makes duplicate points). Counts and choices are single bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "collision/convex_contact.hpp"
#include "collision/epa.hpp"
#include "collision/gjk.hpp"
#include "collision/shape.hpp"
#include "collision/shape_mesh.hpp"
#include "collision/track_collider.hpp"
#include "collision/track_contacts.hpp"
#include "collision/triangle_contact.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    double number() {
        static constexpr double kSpecial[8] = {std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity(),
                                               1e300,
                                               -1e300,
                                               1e-300,
                                               -0.0,
                                               1e9};
        const std::uint8_t tag = byte();
        double v;
        if (tag < 0xF0) {
            v = (double(tag) - 120.0) / 8.0;
        } else if (tag < 0xF8) {
            v = kSpecial[tag - 0xF0];
        } else if (tag == 0xF8) {
            std::uint8_t raw[8];
            for (std::uint8_t& b : raw) b = byte();
            std::memcpy(&v, raw, sizeof v);
        } else {
            v = before_;
        }
        before_ = last_;
        last_ = v;
        return v;
    }

    Vec3 point() {
        const double x = number(), y = number(), z = number();
        return Vec3{x, y, z};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    double last_ = 0.0, before_ = 0.0;
};

Shape any_shape(Reader& r) {
    const std::uint8_t kind = r.byte() % 8;
    const Vec3 c = r.point();
    switch (kind) {
        case 0: return make_sphere(c, r.number());
        case 1: return make_capsule(c, r.point(), r.number());
        case 2: {
            std::array<double, 9> axes;
            for (double& a : axes) a = r.number();
            return make_box(c, axes, r.point(), r.number());
        }
        case 3: return make_cylinder_core(c, r.point(), r.number(), r.number(), r.number());
        case 4: {
            std::vector<Vec3> points(r.byte() % 12);  // none at all, too
            for (Vec3& p : points) p = r.point();
            return make_hull(points, r.number());
        }
        case 5: return make_triangle_hull(c, r.point(), r.point());
        default: return make_cylinder(c, r.point(), r.number(), r.number(), r.number());
    }
}

Shape any_cylinder(Reader& r) {
    const Vec3 c = r.point(), axis = r.point();
    const double a = r.number(), b = r.number(), m = r.number();
    return r.byte() & 1 ? make_cylinder_core(c, axis, a, b, m) : make_cylinder(c, axis, a, b, m);
}

void check_contacts(const std::vector<TrackContact>& out, const TrackCollider& c) {
    bool numbers = true;
    for (const TrackContact& k : out) {
        if (k.index >= 0)
            check(k.index < c.count && k.kind >= 0 && k.kind <= 6);
        else if (k.index > -1000)
            check(std::size_t(-1 - k.index) < c.solids.size() && k.kind == kContactSolid);
        else
            check(std::size_t(-1000 - k.index) < c.curved.size() && k.kind == kContactCurved);
        numbers = numbers && k.depth == k.depth;
    }
    // Deeper first, then by index. Depths that are not numbers order nothing;
    // next to them the insertion sort of short lists still keeps every pair of
    // neighbours with number depths in order.
    if (numbers || out.size() <= 32)
        for (std::size_t i = 1; i < out.size(); ++i) {
            const TrackContact& p = out[i - 1];
            const TrackContact& k = out[i];
            const double d = k.depth - p.depth;
            if (!(d == d)) continue;
            if (d == 0.0)
                check(p.index < k.index);
            else
                check(d < 0.0);
        }
    for (const std::int32_t s : c.stamps) check(s >= 0 && s <= c.stamp_counter);
}

void fuzz_collider(Reader& r) {
    std::vector<MeshTriangle> triangles(r.byte() % 24);
    for (MeshTriangle& t : triangles) t = MeshTriangle{r.point(), r.point(), r.point(), std::int32_t(r.byte())};
    const double cell = r.number();
    const std::uint8_t seams = r.byte() % 3;
    const Vec3 tile = r.point();
    const SeamTest seam =
        seams == 0   ? SeamTest{}
        : seams == 1 ? SeamTest{[](const Vec3&, const Vec3&) { return true; }}
                     : SeamTest{[tile](const Vec3& a, const Vec3& b) {
                           return std::fabs(a.x - tile.x) >= 511.999999 && std::fabs(b.x - tile.x) >= 511.999999;
                       }};
    TrackCollider c(triangles, cell, seam);
    check(c.count == std::int32_t(triangles.size()));
    check(c.nx >= 1 && c.nz >= 1 && c.nx <= kMaxColliderCellsPerAxis && c.nz <= kMaxColliderCellsPerAxis);
    check(c.cells.size() == std::size_t(c.nx) * std::size_t(c.nz));
    for (const auto& cell_list : c.cells)
        for (const std::int32_t t : cell_list) check(t >= 0 && t < c.count);

    const int solids = r.byte() % 4;
    for (int i = 0; i < solids; ++i) {
        c.solids.push_back(any_shape(r));
        c.solids.back().bounding_radius = r.number();
    }
    const int curved = r.byte() % 4;
    for (int i = 0; i < curved; ++i) {
        CurvedSurface s;
        s.type = r.byte() % 3;
        s.point = r.point();
        s.axis = r.point();
        s.radius = r.number();
        s.has_half = r.byte() & 1;
        s.half = r.number();
        c.curved.push_back(s);
    }

    std::vector<TrackContact> out;
    const int queries = 1 + r.byte() % 4;
    for (int q = 0; q < queries; ++q) {
        const Shape wheel = any_cylinder(r);
        track_contacts(out, c, wheel, r.number());
        check_contacts(out, c);
        for (std::int32_t t = 0; t < c.count; ++t) {
            (void)triangle_contact(c, t, wheel);
            (void)closest_point_on_triangle(wheel.centre, c.vertex(t, 0), c.vertex(t, 1), c.vertex(t, 2));
        }
    }
}

void fuzz_shapes(Reader& r) {
    const Shape A = any_shape(r), B = any_shape(r);
    const ShapeContact contact = convex_contact(A, B);
    if (contact.fallback) {
        const double l = std::sqrt((contact.normal.x * contact.normal.x + contact.normal.y * contact.normal.y) +
                                   contact.normal.z * contact.normal.z);
        check(std::fabs(l - 1.0) < 1e-12);
    }
    const GjkResult g = gjk_distance(A, B);
    check(g.simplex.count >= 0 && g.simplex.count <= 4);
    check(g.separated == (g.simplex.count == 0));
    (void)epa_penetration(A, B, g.simplex);
    const Vec3 d = r.point();
    (void)shape_support(A, d);
    (void)cylinder_support_point(B, d);
    (void)cylinder_support_value(B, d);
    (void)cylinder_direction_to(B, r.point(), d);
}

void fuzz_mesh(Reader& r) {
    ShapeMesh m;
    m.v.resize(r.byte() % 40);
    for (double& v : m.v) v = r.number();
    m.t.resize(r.byte() % 40);
    for (std::int32_t& t : m.t) t = std::int32_t(r.byte()) - 8;  // some below 0, some past the vertices
    m.f.resize(r.byte() % 16);
    for (std::int32_t& f : m.f) f = r.byte() & 3;
    m.geometry.w = r.byte() & 1;
    if (r.byte() & 1) drop_triangles_outside_vertices(m);
    m.finish_geometry();
    m.geometry.finish();
    const ShapeGeometry& g = m.geometry;
    check(g.gridBuilt);
    check(g.gridCells.size() == std::size_t(g.gridNx) * std::size_t(g.gridNz));
    for (const auto& cell : g.gridCells)
        for (const std::int32_t t : cell) {
            check(t >= 0 && t < g.triangleCount);
            for (int k = 0; k < 3; ++k) check(g.indices[t * 3 + k] >= 0 && g.indices[t * 3 + k] < g.vertexCount);
        }
    check(g.wallMask.empty() || g.wallMask.size() == std::size_t(g.triangleCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    switch (r.byte() % 3) {
        case 0: fuzz_collider(r); break;
        case 1: fuzz_shapes(r); break;
        default: fuzz_mesh(r); break;
    }
    return 0;
}

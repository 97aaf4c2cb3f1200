// The contacts of a cylinder with a track collider.
#include "collision/track_contacts.hpp"

#include <cmath>
#include <limits>

#include "collision/contact_vec.hpp"
#include "collision/convex_contact.hpp"
#include "collision/triangle_contact.hpp"

namespace rivlox {

using contact::dot;
using contact::length;
using contact::sub;

namespace {

// The number of a new query. Stamps start at 0, so a counter that would pass
// the largest int32 starts again from 1 with every stamp cleared.
std::int32_t next_stamp(const TrackCollider& c) {
    if (c.stamp_counter == std::numeric_limits<std::int32_t>::max()) {
        c.stamps.assign(c.stamps.size(), 0);
        c.stamp_counter = 0;
    }
    return ++c.stamp_counter;
}

// Whether the square of half size R around c on x and z reaches the grid.
// A square that is not a number reaches nothing.
bool square_meets_grid(const TrackCollider& c, const Vec3& centre, double R) {
    const double x0 = centre.x - R, x1 = centre.x + R, z0 = centre.z - R, z1 = centre.z + R;
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(z0) || std::isnan(z1)) return false;
    return !(c.origin_x > x1 || c.origin_z > z1 || x0 > c.origin_x + double(c.nx) * c.cell_size ||
             z0 > c.origin_z + double(c.nz) * c.cell_size);
}

// One triangle: two cheap culls, then the triangle contact, and the shape's
// deepest point moved back onto the triangle's surface.
void add_triangle_contact(std::vector<TrackContact>& out, const TrackCollider& c, std::int32_t t, const Shape& shape,
                          double reach, double R) {
    const Vec3 P0 = c.vertex(t, 0), P1 = c.vertex(t, 1), P2 = c.vertex(t, 2);
    const Vec3 n = c.normal(t);
    const Vec3& centre = shape.centre;
    // A triangle without area has no face to touch (its normal is zero).
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return;
    // Distance cull.
    if (length(sub(centre, closest_point_on_triangle(centre, P0, P1, P2))) > R) return;
    // Plane cull: the centre lies more than half the shape's extent behind the plane.
    const double h = dot(sub(centre, P0), n);
    const double e = cylinder_support_value(shape, n) - dot(n, centre);
    if (-0.5 * e > h) return;
    // The direction of least overlap.
    const TriangleContact tc = triangle_contact(c, t, shape);
    if (!(tc.depth > -reach)) return;
    const Vec3 sp = cylinder_support_point(shape, contact::neg(tc.normal));
    const Vec3 q{tc.normal.x * tc.depth + sp.x, tc.normal.y * tc.depth + sp.y, tc.normal.z * tc.depth + sp.z};
    // A face contact must lie on the triangle, up to the cylinder's half width.
    if (tc.kind == kTriangleFace &&
        length(sub(closest_point_on_triangle(q, P0, P1, P2), q)) > (shape.core_half + shape.cylinder_margin) + 1e-6)
        return;
    out.push_back(TrackContact{q, tc.normal, tc.depth, c.surfaces[std::size_t(t)], t, tc.kind});
}

// The triangles of the cells under the square, row by row, each at most once.
void add_grid_contacts(std::vector<TrackContact>& out, const TrackCollider& c, const Shape& shape, double reach,
                       double R, std::int32_t stamp) {
    const Vec3& centre = shape.centre;
    if (c.count < 1 || !square_meets_grid(c, centre, R)) return;
    const std::int32_t iz0 = c.cell_index(centre.z - R, c.origin_z, c.nz),
                       iz1 = c.cell_index(centre.z + R, c.origin_z, c.nz);
    const std::int32_t ix0 = c.cell_index(centre.x - R, c.origin_x, c.nx),
                       ix1 = c.cell_index(centre.x + R, c.origin_x, c.nx);
    for (std::int32_t iz = iz0; iz <= iz1; ++iz)
        for (std::int32_t ix = ix0; ix <= ix1; ++ix)
            for (const std::int32_t t : c.cells[std::size_t(ix) + std::size_t(iz) * std::size_t(c.nx)]) {
                if (c.stamps[std::size_t(t)] == stamp) continue;
                c.stamps[std::size_t(t)] = stamp;
                add_triangle_contact(out, c, t, shape, reach, R);
            }
}

// The convex solids near the shape.
void add_solid_contacts(std::vector<TrackContact>& out, const TrackCollider& c, const Shape& shape, double reach,
                        double R) {
    for (std::size_t k = 0; k < c.solids.size(); ++k) {
        const Shape& solid = c.solids[k];
        if (length(sub(shape.centre, solid.centre)) > R + solid.bounding_radius) continue;
        const ShapeContact sc = convex_contact(shape, solid);
        if (sc.depth > -reach)
            out.push_back(
                TrackContact{sc.point, sc.normal, sc.depth, solid.surface, -1 - std::int32_t(k), kContactSolid});
    }
}

// The inside walls of cylinders (type 0); other curved types are not tested.
void add_curved_contacts(std::vector<TrackContact>& out, const TrackCollider& c, const Shape& shape, double reach) {
    const Vec3& centre = shape.centre;
    for (std::size_t k = 0; k < c.curved.size(); ++k) {
        const CurvedSurface& s = c.curved[k];
        if (s.type != 0) continue;
        // Position along the axis, within the surface's length.
        const Vec3 a = contact::normalise(s.axis);
        const Vec3 d = sub(centre, s.point);
        const double t = dot(d, a);
        if (s.has_half && std::fabs(t) > s.half) continue;
        // The radial direction; none on the axis.
        const Vec3 r{d.x - a.x * t, d.y - a.y * t, d.z - a.z * t};
        const double L = length(r);
        if (L < 1e-9) continue;
        const Vec3 u{r.x / L, r.y / L, r.z / L};
        const double depth = (L + (cylinder_support_value(shape, u) - dot(u, centre))) - s.radius;
        if (!(depth > -reach)) continue;
        const Vec3 point{(a.x * t + s.point.x) + u.x * s.radius, (a.y * t + s.point.y) + u.y * s.radius,
                         (a.z * t + s.point.z) + u.z * s.radius};
        out.push_back(TrackContact{point, contact::neg(u), depth, s.surface, -1000 - std::int32_t(k), kContactCurved});
    }
}

}  // namespace

void track_contacts(std::vector<TrackContact>& out, const TrackCollider& collider, const Shape& shape, double reach) {
    out.clear();
    const std::int32_t stamp = next_stamp(collider);
    const double R = reach + shape.bounding_radius;
    add_grid_contacts(out, collider, shape, reach, R, stamp);
    add_solid_contacts(out, collider, shape, reach, R);
    add_curved_contacts(out, collider, shape, reach);
    sort_track_contacts(out);
}

}  // namespace rivlox

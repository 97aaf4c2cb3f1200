// Least bodies of the convex shapes, the track collider and their contacts
// until the collision code is built: the makers fill the records, the contact
// test compares bounding spheres and the collider reports no contacts.
#include <cmath>

#include "collision/mesh.hpp"
#include "collision/shape.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

namespace {

// Each maker reduces its shape to a centre and the radius of a sphere that encloses it, margin
// included. The contact test reads only those two, so kind, sizes and axes do not alter its
// result.
double length(const Vec3& v) { return std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z); }

}  // namespace

Shape make_sphere(const Vec3& centre, double radius) {
    Shape s;
    s.kind = 0;
    s.centre = centre;
    s.sizes = {radius, 0.0, 0.0};
    s.radius = radius;
    return s;
}

// The centre is the midpoint and sizes hold the radius and the half length. Ends (0,0,0) and
// (6,0,0) with radius 1 give centre (3,0,0), half length 3 and bounding radius 4.
Shape make_capsule(const Vec3& a, const Vec3& b, double radius) {
    Shape s;
    s.kind = 1;
    s.centre = Vec3{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
    const Vec3 half{(b.x - a.x) * 0.5, (b.y - a.y) * 0.5, (b.z - a.z) * 0.5};
    s.sizes = {radius, length(half), 0.0};
    s.radius = length(half) + radius;
    return s;
}

Shape make_box(const Vec3& centre, const std::array<Vec3, 3>& axes, const Vec3& half, double margin) {
    Shape s;
    s.kind = 2;
    s.centre = centre;
    s.axes = axes;
    s.margin = margin;
    s.sizes = {half.x, half.y, half.z};
    s.radius = length(half) + margin;
    return s;
}

// The centre is the mean of the points, so the sphere reaches to the point farthest from that mean
// and need not be the smallest one. Without points the centre keeps its initial value, which
// avoids dividing by zero.
Shape make_hull(const std::vector<Vec3>& points, double margin) {
    Shape s;
    s.kind = 3;
    s.margin = margin;
    s.hull = points;
    if (!points.empty()) {
        Vec3 c{};
        for (const Vec3& p : points) c = Vec3{c.x + p.x, c.y + p.y, c.z + p.z};
        const double n = double(points.size());
        s.centre = Vec3{c.x / n, c.y / n, c.z / n};
        for (const Vec3& p : points)
            s.radius = js_max(s.radius, length(Vec3{p.x - s.centre.x, p.y - s.centre.y, p.z - s.centre.z}));
    }
    s.radius = s.radius + margin;
    return s;
}

Shape make_cylinder_core(const Vec3& centre, const Vec3& axis, double coreRadius, double coreHalfLength, double margin) {
    Shape s;
    s.kind = 4;
    s.centre = centre;
    s.axes[1] = axis;
    s.margin = margin;
    s.sizes = {coreRadius, coreHalfLength, 0.0};
    s.radius = std::sqrt(coreRadius * coreRadius + coreHalfLength * coreHalfLength) + margin;
    return s;
}

// The margin comes off the radius and each end, so core plus margin restores the given size:
// radius 10, length 8 and margin 1 give a core of 9 by 3. A margin larger than the size leaves a
// core of 0, not a negative one.
Shape make_cylinder(const Vec3& centre, const Vec3& axis, double radius, double length, double margin) {
    return make_cylinder_core(centre, axis, js_max(0.0, radius - margin), js_max(0.0, length / 2 - margin), margin);
}

ShapeContact convex_contact(const Shape& a, const Shape& b) {
    ShapeContact c;
    const Vec3 d{a.centre.x - b.centre.x, a.centre.y - b.centre.y, a.centre.z - b.centre.z};
    const double dist = length(d);
    // Positive when the spheres overlap, negative for a gap: radii 2 and 3 with centres 4 apart
    // give 1.
    c.depth = (a.radius + b.radius) - dist;
    // Points from b towards a; with coinciding centres the normal keeps its initial value.
    if (dist > 0) c.normal = Vec3{d.x / dist, d.y / dist, d.z / dist};
    c.point = b.centre;
    return c;
}

Mesh::Mesh(std::vector<MeshTriangle> triangles, double cell, const EdgePredicate&) {
    cellSize = cell;
    for (const MeshTriangle& t : triangles) {
        vertices.insert(vertices.end(), t.v.begin(), t.v.end());
        surfaces.push_back(t.surface);
        flags.push_back(t.flags);
    }
}

std::vector<TrackContact> track_contacts(const Mesh&, const Shape&, double) { return {}; }

}  // namespace rivlox

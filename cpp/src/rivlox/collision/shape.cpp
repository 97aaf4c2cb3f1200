// The shape makers.
#include "collision/shape.hpp"

#include <cmath>

#include "collision/contact_vec.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

using contact::normalise;

Shape make_sphere(const Vec3& centre, double radius) {
    Shape s;
    s.kind = kShapeSphere;
    s.centre = centre;
    s.margin = radius;
    return s;
}

Shape make_capsule(const Vec3& a, const Vec3& b, double radius) {
    Shape s;
    s.kind = kShapeCapsule;
    s.centre = Vec3{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
    s.margin = radius;
    s.end_a = a;
    s.end_b = b;
    return s;
}

Shape make_box(const Vec3& centre, const std::array<double, 9>& axes, const Vec3& half_extents, double margin) {
    Shape s;
    s.kind = kShapeBox;
    s.centre = centre;
    for (std::size_t i = 0; i < 3; ++i) s.box_axes[i] = Vec3{axes[3 * i], axes[3 * i + 1], axes[3 * i + 2]};
    s.half_extents = half_extents;
    s.margin = margin;
    return s;
}

Shape make_hull(const std::vector<Vec3>& points, double margin) {
    Shape s;
    s.kind = kShapeHull;
    s.hull_points = points;
    s.margin = margin;
    // The mean, each point divided by the count before it is added.
    const double n = double(points.size());
    for (const Vec3& p : points) s.centre.x = s.centre.x + p.x / n;
    for (const Vec3& p : points) s.centre.y = s.centre.y + p.y / n;
    for (const Vec3& p : points) s.centre.z = s.centre.z + p.z / n;
    return s;
}

Shape make_triangle_hull(const Vec3& a, const Vec3& b, const Vec3& c) { return make_hull({a, b, c}, 0.0); }

Shape make_cylinder(const Vec3& centre, const Vec3& axis, double radius, double length, double margin) {
    Shape s;
    s.kind = kShapeCylinder;
    s.axis = normalise(axis);
    s.cylinder_margin = margin;
    // The margin lies inside the outer size; a margin larger than the radius
    // or the half length leaves a core size of exactly 0.
    s.core_radius = js_max(0.0, radius - margin);
    s.core_half = js_max(0.0, length * 0.5 - margin);
    s.centre = centre;
    s.outer_radius = radius;
    s.length = length;
    s.margin = margin;
    s.bounding_radius = std::sqrt(s.core_radius * s.core_radius + s.core_half * s.core_half) + margin;
    return s;
}

Shape make_cylinder_core(const Vec3& centre, const Vec3& axis, double core_radius, double core_half, double margin) {
    // Through the outer size, so the stored core radius is (m + r) - m, which
    // may differ from r in its last bit: both kinds store the same way.
    const double radius = margin + core_radius;
    const double length = (margin + core_half) + (margin + core_half);
    Shape s = make_cylinder(centre, axis, radius, length, margin);
    s.kind = kShapeCylinderCore;
    return s;
}

}  // namespace rivlox
